/* The program's own file, carrying the archive at archive_offset. Opened read-only by the
 * self-check and read through by the header reading and the archive stream. */
#ifndef QM_ARCHIVE_FILE_H
#define QM_ARCHIVE_FILE_H

#include "archive/format.h"
#include "fileio/file_record.h"

namespace qm::archive {

extern fileio::file_record archive_file;

} // namespace qm::archive

#endif
