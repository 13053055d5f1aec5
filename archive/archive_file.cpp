/*
 * Defines the single shared file_record declared in archive_file.h, which refers to the program's
 * own file.
 */
#include "archive/archive_file.h"

namespace qm::archive {

fileio::file_record archive_file;

} // namespace qm::archive
