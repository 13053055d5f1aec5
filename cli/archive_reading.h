/* The archive as the read commands see it, through the stub's own start-up, stream,
 * decoder and extraction run over the POSIX file backend and the tool's host. Besides the
 * host, this is the one place of the tool that uses the reader's process-wide state. */
#ifndef QM_CLI_ARCHIVE_READING_H
#define QM_CLI_ARCHIVE_READING_H

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>
#include "cli/options.h"
#include "cli/outcome.h"
#include "extract/entry_reader.h"

namespace qm::cli {

struct read_arguments {
    std::optional<std::string_view> file;
    std::optional<std::string_view> password;
};

/* The start of every read command: its arguments (one FILE, --password TEXT and the
 * command's own options), then the archive opened through the stub's start-up (its size
 * check and header) and the password tested. */
outcome open_read_command(std::string_view command, std::string_view help, std::span<char *const> arguments,
                          read_arguments &read, std::vector<option> options = {});

/* The header's program to run (code page 932) and whether a password protects it. */
std::string_view archive_run_after();
bool archive_protected();

struct listed_entry {
    std::string_view name; /* code page 932, as stored */
    bool folder;
    extract::entry_fields fields; /* of a file */
};

struct entry_totals {
    long files = 0, folders = 0;
    int64_t bytes = 0;
};

/* Every entry of the archive, each decoded without writing; on_entry sees each one before
 * its data. A read failure or damaged data ends the tool. */
entry_totals walk_entries(const std::function<void(const listed_entry &)> &on_entry);

enum class run_end { completed, cancelled };

/* Extracts every entry below the current folder, as the stub extracts below its
 * destination; an interrupt cancels as the progress window's Cancel does. Failures end
 * the tool. */
run_end extract_here();

} // namespace qm::cli

#endif
