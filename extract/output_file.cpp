/*
 * Defines output_file, the file record of the entry being extracted.
 */
#include "extract/output_file.h"

namespace qm::extract {

using fileio::file_record;

file_record output_file;

} // namespace qm::extract
