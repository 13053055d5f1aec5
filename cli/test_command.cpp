/* test: every block checked and every entry decoded, nothing written. */
#include <stdio.h>
#include <string>
#include "cli/archive_reading.h"
#include "cli/commands.h"
#include "cli/progress.h"

namespace qm::cli {

// Help text, printed by the shared reading setup for "test" and for its help request.
static constexpr char test_help[] =
    "usage: quillmere test FILE [--password TEXT]\n"
    "\n"
    "Checks every block of the archive in FILE (read at offset 31744) and decodes every\n"
    "entry without writing anything.\n"
    "\n"
    "Exit codes: 0 intact; 1 damaged or unreadable archive, wrong password;\n"
    "2 the file's size differs from the recorded one; 64 usage error.\n";

exit_code command_test(std::span<char *const> arguments)
{
    read_arguments read;
    // Parses the arguments and opens the archive. When the outcome ends the command (help, usage
    // error, failure), its code is returned as it stands.
    if (outcome step = open_read_command("test", test_help, arguments, read); step.ends())
        return step.code();
    // Entries need no output, so the callback does nothing. The walk still counts the files,
    // folders and bytes.
    entry_totals totals = walk_entries([](const listed_entry &) {});
    progress_clear();
    // The file name is copied into a std::string to give %s a terminated text.
    printf("%s: intact, %ld files, %ld folders, %lld bytes\n", std::string(*read.file).c_str(), totals.files,
           totals.folders, (long long)totals.bytes);
    return exit_code::ok;
}

} // namespace qm::cli
