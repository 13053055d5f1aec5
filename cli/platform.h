/* What the tool asks of the system beyond the file backend (fileio/) and the writer's
 * reading and writing of files (writer/): its own folder, the terminal, a clock and
 * interrupts. The one place of these calls (platform_posix.cpp); a Windows build puts
 * its own twin in its place. */
#ifndef QM_CLI_PLATFORM_H
#define QM_CLI_PLATFORM_H

#include <filesystem>
#include <optional>
#include <string>

namespace qm::cli {

/* The folder of the running program, where the stubs lie beside it. */
std::optional<std::filesystem::path> program_folder();

/* The terminal: whether stderr is one, how wide it is, a line typed on stdin (none at the
 * end of the input or on an interrupt). */
bool stderr_is_terminal();
int terminal_columns();
std::optional<std::string> read_typed_line();

/* Seconds on a clock that only goes forward, for pacing the progress line. */
double monotonic_seconds();

enum class interrupt { keyboard, termination };

/* The first interrupt (Ctrl-C, a request to terminate) calls on_interrupt in the signal's
 * context, where it may only set a flag or end the process (std::_Exit); a second one
 * ends the tool at once. */
void catch_interrupts(void (*on_interrupt)(interrupt));

} // namespace qm::cli

#endif
