/*
 * Implements the POSIX side of platform.h with Linux and POSIX calls. The program's folder comes
 * from the /proc/self/exe link, the terminal width from COLUMNS, and the clock from
 * CLOCK_MONOTONIC. Interrupts go through one stored handler that catch_interrupts sets before it
 * installs the signal action.
 */
#include "cli/platform.h"
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace qm::cli {

std::optional<std::filesystem::path> program_folder()
{
    std::error_code error;
    // Fails when /proc is not mounted, and then the folder is unknown.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.has_parent_path())
        return std::nullopt;
    return self.parent_path();
}

bool stderr_is_terminal()
{
    return isatty(STDERR_FILENO);
}

int terminal_columns()
{
    const char *columns = getenv("COLUMNS");
    int width = columns != nullptr ? atoi(columns) : 0;
    // A missing, non-numeric or narrow value (20 or less) falls back to 80 columns.
    return width > 20 ? width : 80;
}

std::optional<std::string> read_typed_line()
{
    char line[64];
    // A line longer than 63 bytes comes back in pieces over several calls. A returned line keeps
    // its newline when it fits.
    if (fgets(line, sizeof line, stdin) == nullptr)
        return std::nullopt;
    return std::string(line);
}

double monotonic_seconds()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Volatile, because on_signal reads it inside signal context.
static void (*volatile interrupt_handler)(interrupt);

static void on_signal(int signal_number)
{
    interrupt_handler(signal_number == SIGINT ? interrupt::keyboard : interrupt::termination);
}

void catch_interrupts(void (*on_interrupt)(interrupt))
{
    interrupt_handler = on_interrupt;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    // SA_RESETHAND restores the default action after the first signal, so a second SIGINT or
    // SIGTERM ends the process at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace qm::cli
