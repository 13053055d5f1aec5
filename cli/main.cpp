/* quillmere: packs files and folders into a self-extracting Windows program, and lists,
 * tests and extracts such programs on Linux with the extractor's own code. */
#include <locale.h>
#include <stdio.h>
#include <span>
#include <string_view>
#include "cli/commands.h"

using namespace qm::cli;

static constexpr char tool_help[] =
    "usage: quillmere COMMAND [ARGUMENTS]\n"
    "\n"
    "Makes and reads self-extracting archives for Windows: a small Windows program (the\n"
    "stub, 31744 bytes) with an archive appended at offset 31744.\n"
    "\n"
    "commands:\n"
    "  pack SOURCE... -o OUT.exe   pack files and folders into a self-extracting program\n"
    "  list FILE                   list the entries of an archive\n"
    "  test FILE                   check and decode every entry without writing\n"
    "  extract FILE [-d DIR]       extract below DIR with the stub's own extraction code\n"
    "\n"
    "'quillmere COMMAND --help' describes a command and its options.\n"
    "\n"
    "Exit codes: 0 success; 1 a damaged or unreadable archive, a file that cannot be\n"
    "read or written, a wrong password; 2 a refusal: the archive's size differs from\n"
    "the recorded one, a folder cannot be made, a file of 2 GiB or more; 3 cancelled;\n"
    "64 usage error.\n"
    "\n"
    "A password is only a 16-bit check and a repeating XOR key: it keeps honest people\n"
    "out, nothing more. It is not encryption.\n";

int main(int argc, char **argv)
{
    // The character-type locale is taken from the environment before any command runs.
    setlocale(LC_CTYPE, "");
    // With no command the help is a usage error: it goes to stderr and the tool exits with 64.
    // Help asked for explicitly goes to stdout and exits with 0.
    if (argc < 2) {
        fputs(tool_help, stderr);
        return (int)exit_code::usage;
    }
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        fputs(tool_help, stdout);
        return (int)exit_code::ok;
    }
    // The command name must match a table row exactly; the first match runs.
    static const struct {
        std::string_view name;
        exit_code (*run)(std::span<char *const> arguments);
    } commands[] = {
        {"pack", command_pack},
        {"list", command_list},
        {"test", command_test},
        {"extract", command_extract},
    };
    for (const auto &c : commands)
        if (command == c.name)
            return (int)c.run(std::span<char *const>(argv + 2, (size_t)argc - 2));
    // Anything else, including an option given before the command, is reported as an unknown
    // command.
    fprintf(stderr, "quillmere: unknown command '%s' (quillmere --help lists them)\n", argv[1]);
    return (int)exit_code::usage;
}
