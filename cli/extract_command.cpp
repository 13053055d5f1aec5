/* extract: the stub's own extraction run below a destination folder. */
#include <filesystem>
#include <string>
#include "cli/archive_reading.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/progress.h"
#include "cli/tool_host.h"
#include "startup/user_texts.h"

namespace qm::cli {

static constexpr char extract_help[] =
    "usage: quillmere extract FILE [-d DIR] [--password TEXT] [--overwrite ask|yes|no]\n"
    "\n"
    "Extracts the archive in FILE (read at offset 31744) below DIR (default: the current\n"
    "directory; made when missing), running the same extraction as the Windows program:\n"
    "names become UTF-8 with slashes, write and access times are restored (Linux keeps no\n"
    "creation time). Before replacing an existing name it asks on the terminal, unless\n"
    "--overwrite yes (replace) or --overwrite no (keep the existing file, skip the entry)\n"
    "is given. Ctrl-C cancels: the file being written is deleted, earlier ones stay.\n"
    "The archive's program to run afterwards is never started.\n"
    "\n"
    "Exit codes: 0 extracted; 1 damaged or unreadable archive, a file that cannot be\n"
    "written, wrong password; 2 the file's size differs from the recorded one, or a\n"
    "folder cannot be made; 3 cancelled; 64 usage error.\n";

// Compares the value exactly, and case matters, with ask, yes and no, then stores the match in
// tool_host.overwrite, which host_message_box reads when the extractor asks whether to replace a
// name. Any other value is a usage error that quotes it. %.*s is used because a string_view need
// not end in NUL.
static outcome take_overwrite_mode(std::string_view value)
{
    static constexpr struct {
        std::string_view name;
        overwrite_mode mode;
    } modes[] = {{"ask", overwrite_mode::ask}, {"yes", overwrite_mode::yes}, {"no", overwrite_mode::no}};
    for (const auto &m : modes)
        if (value == m.name) {
            tool_host.overwrite = m.mode;
            return outcome::go_on();
        }
    return usage_error("extract", "--overwrite takes ask, yes or no, not '%.*s'", (int)value.size(), value.data());
}

/* Makes the folder and its parents, as mkdir -p, and goes into it. */
static std::error_code enter_destination(const std::filesystem::path &folder)
{
    std::error_code error;
    // create_directories works like mkdir -p and does not fail when the folder already exists. For
    // example, "-d out/a/b" makes out, out/a and out/a/b.
    std::filesystem::create_directories(folder, error);
    // The extraction writes its names relative to the current directory, so entering the folder is
    // what places the entries below it. The folder is entered only after it was made without
    // error.
    if (!error)
        std::filesystem::current_path(folder, error);
    return error;
}

exit_code command_extract(std::span<char *const> arguments)
{
    read_arguments read;
    std::optional<std::string_view> folder;
    std::vector<option> options = {
        value_option("--directory", "-d", folder),
        {"--overwrite", "", option_kind::with_value, take_overwrite_mode},
    };
    if (outcome step = open_read_command("extract", extract_help, arguments, read, options); step.ends())
        return step.code();
    // Without -d the extraction runs in the current directory as it is.
    if (folder) {
        if (std::error_code error = enter_destination(*folder)) {
            tool_error("cannot use %s as the destination: %s", std::string(*folder).c_str(), error.message().c_str());
            return exit_code::failure;
        }
    }
    run_end end = extract_here();
    // The progress line is cleared before anything else is printed, so a following message starts
    // on a clean line.
    progress_clear();
    // Only a cancelled run changes the exit code here; every other run_end value returns ok.
    if (end == run_end::cancelled) {
        stub_text(startup::interrupted_text);
        return exit_code::cancelled;
    }
    return exit_code::ok;
}

} // namespace qm::cli
