/* The extraction run: every entry of the archive stream, from front to back, below the
 * destination folder. */
#ifndef QM_RUN_EXTRACTION_H
#define QM_RUN_EXTRACTION_H

#include <stdint.h>
#include "archive/format.h"
#include "fileio/file_record.h"

namespace qm::extract {

/* The run, one for the process: whether it was cancelled, the entry in hand and the file
 * being written. */
struct extraction_run {
    /* Set by Cancel, the progress window's or the overwrite question's; cleared when a run
     * starts. The decoder stops between symbols once it is set (archive/decoder.h). */
    uint8_t cancel_flag;
    uint8_t skip_output; /* the entry in hand is decoded but not written */
    /* The file being written, open for one entry at a time; here, not on the stack, so
     * that the stops can close and erase a half-written file. */
    fileio::file_record output_file;
    /* The name of the entry last read; the next name shares its prefix with it. */
    char entry_name[archive::path_limit + 1];
    char full_path[archive::path_limit + 1]; /* the destination folder and entry_name */
};
extern extraction_run extraction;

/* Extracts every entry below destination_folder, which ends in a backslash; asks before
 * overwriting. Returns with cancel_flag clear when every entry was processed, set when
 * the user cancelled; every failure ends the process: a full path (destination folder
 * and entry name) longer than path_limit is a write failure, never a file under a cut
 * name. Closes archive_file at the end. */
void run_extraction(const char *destination_folder);

} // namespace qm::extract

#endif
