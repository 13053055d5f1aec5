/* The output writer: collects an entry's bytes in the window of archive/output_window.h,
 * writes them to output_file 32768 bytes at a time, and keeps the last history_size bytes
 * as the decoder's history. */
#ifndef QM_OUTPUT_WRITER_H
#define QM_OUTPUT_WRITER_H

#include <stdint.h>
#include "archive/output_window.h"

namespace qm::extract {

/* Writes what is not yet written (nothing when the run's skip_output is set). */
void flush_output(void);

} // namespace qm::extract

#endif
