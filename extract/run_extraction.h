/* The extraction run: every entry of the archive stream, from front to back, below the
 * destination folder. */
#ifndef QM_RUN_EXTRACTION_H
#define QM_RUN_EXTRACTION_H

namespace qm::extract {

/* Extracts every entry below destination_folder, which ends in a backslash; asks before
 * overwriting. Returns with cancel_flag clear when every entry was processed, set when
 * the user cancelled; every failure ends the process: a full path (destination folder
 * and entry name) longer than path_limit is a write failure, never a file under a cut
 * name. Closes archive_file at the end. */
void run_extraction(const char *destination_folder);

} // namespace qm::extract

#endif
