/* The file being extracted: open for one entry at a time, global so that the stops can
 * close and erase a half-written file. */
#ifndef QM_OUTPUT_FILE_H
#define QM_OUTPUT_FILE_H

#include "fileio/file_record.h"

namespace qm::extract {

extern fileio::file_record output_file;

} // namespace qm::extract

#endif
