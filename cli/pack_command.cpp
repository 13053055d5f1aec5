/* pack: the options, the texts in code page 932, the default stub beside the tool. */
#include <stdio.h>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/format.h"
#include "archive/password.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/platform.h"
#include "cli/progress.h"
#include "writer/archive_writer.h"
#include "writer/code_page.h"
#include "writer/temporary_output.h"

namespace qm::cli {

using namespace archive;
using namespace writer;

static constexpr char pack_help[] =
    "usage: quillmere pack SOURCE... -o OUT.exe [--stub FILE]\n"
    "                      [--message TEXT | --message-file FILE] [--run-after NAME]\n"
    "                      [--password TEXT] [-1 ... -9 | --fast | --best]\n"
    "\n"
    "Packs files and folders into OUT.exe, a Windows program that extracts them.\n"
    "A SOURCE folder gives its contents (not itself): every folder below it becomes a\n"
    "folder entry, empty ones too; a SOURCE file is stored under its own name. Listings\n"
    "are sorted bytewise, so the same input always gives the same bytes.\n"
    "Names are stored in code page 932 (Shift-JIS) with backslashes; a name without a\n"
    "code page 932 form, or one Windows cannot hold (\\ : * ? \" < > |, a control\n"
    "character, a trailing dot or blank, more than 259 bytes) is an error naming the\n"
    "file, and nothing is written. Symbolic links to files are followed, links to\n"
    "folders are refused. Each file keeps its write and access time; its creation time\n"
    "is its write time (Linux keeps no creation time that survives a copy).\n"
    "Files of 2 GiB or more are refused, and so is an archive that would reach 2 GiB.\n"
    "\n"
    "options:\n"
    "  -o, --output OUT.exe    the program to write (replaced when complete)\n"
    "  --stub FILE             the stub to put in front (default: stub32.exe beside\n"
    "                          the quillmere program); exactly 31744 bytes\n"
    "  --message TEXT          the text the program shows (UTF-8; lines become CRLF)\n"
    "  --message-file FILE     the same, read from a UTF-8 file\n"
    "  --run-after NAME        a program or document that the Windows program opens\n"
    "                          after a completed extraction, relative to the destination\n"
    "  --password TEXT         protect the archive (not empty, at most 255 bytes in\n"
    "                          code page 932)\n"
    "  -1 ... -9               how hard to compress: -1 fastest, -9 smallest; the\n"
    "                          default -4 packs faster than zlib's level 9, -9 takes\n"
    "                          about five times as long for about 1% less. Every\n"
    "                          level extracts with the same program\n"
    "  --fast, --best          the same as -1 and -9\n"
    "\n"
    "The password is only a 16-bit check and a repeating XOR key over the data. It\n"
    "keeps honest people out, nothing more: it is not encryption, and anyone with the\n"
    "archive can recover its contents without it.\n"
    "\n"
    "Exit codes: 0 packed; 1 a source or the output cannot be read or written, or a name\n"
    "cannot be stored; 2 a file of 2 GiB or more; 64 usage error.\n";

/* What pack was given on its command line. */
struct pack_arguments {
    // Sources are kept in the order given. An option given more than once keeps its last value.
    std::vector<std::filesystem::path> sources;
    std::optional<std::string_view> output, stub, message, message_file, run_after, password;
    // default_level holds until a level option is read.
    int level = default_level;
};

/* The options -1 to -9, --fast and --best: the level each asks for. */
static std::vector<option> level_options(int &level)
{
    // The array has best_level names, and digits[l - 1] gives the flag name for level l.
    static constexpr std::array<std::string_view, best_level> digits = {"-1", "-2", "-3", "-4", "-5",
                                                                         "-6", "-7", "-8", "-9"};
    // sets(value) returns a callback that holds level by reference and value by copy. Because all
    // the rows write into a.level, the last level option counts: "-3 --best" gives 9.
    auto sets = [&level](int value) {
        return [&level, value](std::string_view) {
            level = value;
            return outcome::go_on();
        };
    };
    std::vector<option> options;
    for (int l = fastest_level; l <= best_level; l++)
        options.push_back({digits[l - 1], "", option_kind::flag, sets(l)});
    options.push_back({"--fast", "", option_kind::flag, sets(fastest_level)});
    options.push_back({"--best", "", option_kind::flag, sets(best_level)});
    return options;
}

static outcome read_pack_arguments(std::span<char *const> arguments, pack_arguments &a)
{
    std::vector<option> options = {
        value_option("--output", "-o", a.output),
        value_option("--stub", "", a.stub),
        value_option("--message", "", a.message),
        value_option("--message-file", "", a.message_file),
        value_option("--run-after", "", a.run_after),
        value_option("--password", "", a.password),
    };
    // The level rows are moved to the end of the table. find_option checks rows in order, so the
    // value options are tried first.
    for (option &level : level_options(a.level))
        options.push_back(std::move(level));
    // command_syntax holds only a span over options, so the vector must live until parse_arguments
    // returns, which it does within this function.
    command_syntax syntax{"pack", pack_help, options, [&a](std::string_view source) {
                              a.sources.emplace_back(source);
                              return outcome::go_on();
                          }};
    if (outcome step = parse_arguments(syntax, arguments); step.ends())
        return step;
    // These checks run after the whole parse because options and sources may come in any order.
    if (a.sources.empty())
        return usage_error("pack", "no SOURCE given");
    if (!a.output)
        return usage_error("pack", "-o OUT.exe is missing");
    if (a.message && a.message_file)
        return usage_error("pack", "--message and --message-file exclude each other");
    // "--password=" or "--password ''" gives an empty value, which is refused here as a usage
    // error.
    if (a.password && a.password->empty())
        return usage_error("pack", "an empty password protects nothing; leave --password out");
    return outcome::go_on();
}

/* The settings of the writer from the arguments: the texts in code page 932, the stub. */
static outcome make_settings(const pack_arguments &a, pack_settings &settings)
{
    // The message starts as an empty string, so packing without a message stores an empty one.
    // Only a failed conversion or read leaves nullopt, and the function that failed has already
    // reported why.
    std::optional<std::string> message = std::string();
    if (a.message)
        message = message_from_text(*a.message, "--message");
    else if (a.message_file)
        message = message_from_file(std::string(*a.message_file));
    // A message error ends pack with failure (1), not with usage (64).
    if (!message)
        return outcome::end(exit_code::failure);
    settings.message = *message;
    if (a.run_after) {
        std::optional<std::string> run_after = utf8_to_cp932(*a.run_after);
        // The limit counts code page 932 bytes. A name that has no code page 932 form and one that
        // is too long share one message.
        if (!run_after || run_after->size() > path_limit) {
            tool_error("--run-after: no code page 932 form, or longer than %u bytes", path_limit);
            return outcome::end(exit_code::failure);
        }
        settings.run_after = *run_after;
    }
    if (a.password) {
        // The password is stored in code page 932. password_limit is compared with its converted
        // size, so a UTF-8 text longer than the limit can still fit.
        settings.password = utf8_to_cp932(*a.password);
        if (!settings.password || settings.password->size() > password_limit) {
            tool_error("--password: no code page 932 form, or longer than %u bytes", password_limit);
            return outcome::end(exit_code::failure);
        }
    }
    // An explicit --stub is taken as given. Otherwise stub32.exe is looked for in the program's
    // folder, and if that folder cannot be found pack stops asking for --stub.
    if (a.stub) {
        settings.stub_path = *a.stub;
    } else if (std::optional<std::filesystem::path> folder = program_folder()) {
        settings.stub_path = *folder / "stub32.exe";
    } else {
        tool_error("cannot find the folder of the quillmere program; give --stub FILE");
        return outcome::end(exit_code::failure);
    }
    settings.level = a.level;
    // The writer reports bytes done out of total. For example, 50 of 200 shows 25%. A total of 0
    // passes nullopt, so no percentage is drawn.
    settings.progress = [](uint64_t done, uint64_t total, const std::string &name) {
        progress_show(total > 0 ? std::optional<double>((double)done / (double)total) : std::nullopt,
                      "packing " + name);
    };
    return outcome::go_on();
}

/* An interrupt leaves no unfinished output behind. */
static void abandon_pack(interrupt kind)
{
    // The process ends with std::_Exit, which runs no destructors or atexit handlers, so the
    // unfinished output is removed here first.
    remove_unfinished_output();
    // A keyboard interrupt exits with cancelled (3); any other kind of interrupt exits with
    // failure (1).
    std::_Exit((int)(kind == interrupt::keyboard ? exit_code::cancelled : exit_code::failure));
}

exit_code command_pack(std::span<char *const> arguments)
{
    pack_arguments a;
    if (outcome step = read_pack_arguments(arguments, a); step.ends())
        return step.code();
    pack_settings settings;
    if (outcome step = make_settings(a, settings); step.ends())
        return step.code();
    // The handler is installed only after the arguments and settings are complete, right before
    // pack_archive, the one step that writes output.
    catch_interrupts(abandon_pack);
    pack_result result = pack_archive(a.sources, std::filesystem::path(*a.output), settings);
    progress_clear();
    // The writer's own message is printed. A refused status gives exit code 2, and any other
    // status that is not done gives 1.
    if (result.status != pack_status::done) {
        tool_error("%s", result.error.c_str());
        return result.status == pack_status::refused ? exit_code::refused : exit_code::failure;
    }
    return exit_code::ok;
}

} // namespace qm::cli
