/* list: the archive's header, then every entry with its kind, size, times and name. */
#include <stdio.h>
#include <time.h>
#include <string>
#include "cli/archive_reading.h"
#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/tool_host.h"
#include "writer/code_page.h"
#include "writer/file_times.h"

namespace qm::cli {

using namespace writer;

static constexpr char list_help[] =
    "usage: quillmere list FILE [--password TEXT]\n"
    "\n"
    "Lists every entry of the archive in FILE (read at offset 31744): its kind, size,\n"
    "creation, last access and last write time (UTC, to the second) and name, after\n"
    "the archive's message text and program to run; a time of 0 (none) shows as -.\n"
    "The entries carry no directory, so listing decodes the whole archive.\n"
    "A protected archive needs its password even to be listed.\n"
    "\n"
    "Exit codes: 0 listed; 1 damaged or unreadable archive, wrong password;\n"
    "2 the file's size differs from the recorded one; 64 usage error.\n";

/* A time column: UTC to the second, "-" for none, "?" for a time beyond the calendar. */
static std::string time_column(uint64_t filetime)
{
    // 32 bytes hold the 19 characters of "YYYY-MM-DD HH:MM:SS" and the NUL.
    char out[32];
    time_t t = (time_t)unix_seconds_of(filetime);
    // A stored time of 0 means none, so gmtime is skipped and tm stays null.
    const struct tm *tm = filetime != 0 ? gmtime(&t) : nullptr;
    if (tm == nullptr || strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", tm) == 0)
        snprintf(out, sizeof out, "%-19s", filetime == 0 ? "-" : "?");
    return out;
}

static void list_entry(const listed_entry &entry)
{
    // The stored name is code page 932 with backslashes; here it becomes displayable text with
    // slashes.
    std::string name = cp932_for_display(entry.name, backslashes::as_slashes);
    // The progress line on stderr is cleared before each row goes to stdout, so the two do not mix
    // on a terminal.
    progress_clear();
    if (entry.folder) {
        /* "a\." is the folder a, "." the destination itself */
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        if (name.empty())
            name = "./";
        // Empty strings padded to 19 characters fill the three time columns, so the name lines up
        // with the name of a file row.
        printf("folder %12s  %-19s  %-19s  %-19s  %s\n", "-", "", "", "", name.c_str());
        return;
    }
    const extract::entry_fields &f = entry.fields;
    // times[0], times[1] and times[2] are printed under the created, accessed and written
    // headings, in that order.
    printf("file   %12ld  %s  %s  %s  %s\n", (long)f.size, time_column(f.times[0]).c_str(),
           time_column(f.times[1]).c_str(), time_column(f.times[2]).c_str(), name.c_str());
}

/* The message as the Windows program shows it, its CR LF line ends as LF. */
static std::string shown_message()
{
    std::string shown = cp932_for_display(tool_host.message_text, backslashes::kept);
    // Erasing one byte at the match removes the CR and keeps the LF. The next search starts at
    // that LF, so "a\r\nb\r\n" becomes "a\nb\n".
    for (size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at))
        shown.erase(at, 1);
    return shown;
}

exit_code command_list(std::span<char *const> arguments)
{
    read_arguments read;
    if (outcome step = open_read_command("list", list_help, arguments, read); step.ends())
        return step.code();
    printf("message: %s\n", shown_message().c_str());
    std::string_view run_after = archive_run_after();
    printf("run after: %s\n", run_after.empty() ? "(none)" : cp932_for_display(run_after, backslashes::kept).c_str());
    printf("password: %s\n", archive_protected() ? "yes" : "no");
    printf("kind           size  created (UTC)        accessed (UTC)       written (UTC)        name\n");
    // walk_entries calls list_entry once for each entry in archive order and returns the counts it
    // gathered.
    entry_totals totals = walk_entries(list_entry);
    // The progress line is cleared again before the totals, since walking the entries may have
    // redrawn it.
    progress_clear();
    printf("%ld files, %ld folders, %lld bytes\n", totals.files, totals.folders, (long long)totals.bytes);
    return exit_code::ok;
}

} // namespace qm::cli
