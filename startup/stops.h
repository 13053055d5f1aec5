/* The stops: a message box, the clean-up, the end of the process. */
#ifndef QM_STOPS_H
#define QM_STOPS_H

namespace qm::startup {

[[noreturn]] void report_read_failure(void);
[[noreturn]] void report_write_failure(void);
[[noreturn]] void report_damaged_archive(void);
[[noreturn]] void fatal_stop(void);

/* The status rule where a failure ends the program. Called right after a file operation,
 * they take the pending status and stop on a non-zero one: a failure to read, or to
 * write. */
void read_or_stop(void);
void write_or_stop(void);

} // namespace qm::startup

#endif
