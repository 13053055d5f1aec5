/*
 * Carries every read command through one path: the arguments are parsed down to one FILE and an
 * optional password, the archive is opened and checked through the stub's start-up, and the
 * password is tested. After that, the entries are either walked and decoded without output, or all
 * extracted into the current folder. All of this works on the reader's process-wide header, stream
 * and extraction state. The later calls therefore assume open_read_command has already returned
 * go_on.
 */
#include "cli/archive_reading.h"
#include <string>
#include "archive/decoder.h"
#include "archive/header.h"
#include "archive/input_stream.h"
#include "archive/password.h"
#include "cli/messages.h"
#include "cli/platform.h"
#include "extract/output_writer.h"
#include "extract/run_extraction.h"
#include "startup/host.h"
#include "startup/self_check.h"
#include "startup/stops.h"
#include "startup/user_texts.h"
#include "writer/code_page.h"
#include "writer/source_files.h"

namespace qm::cli {

using namespace startup;
using namespace fileio;
using namespace archive;
using namespace extract;
using namespace writer;

// options is taken by value, so --password is added to this copy and the caller's list stays as it
// was. The operand handler keeps the first operand as FILE and turns any second one into a usage
// error.
static outcome parse_read_arguments(std::string_view command, std::string_view help,
                                    std::span<char *const> arguments, read_arguments &read,
                                    std::vector<option> options)
{
    options.push_back(value_option("--password", "", read.password));
    command_syntax syntax{command, help, options, [&](std::string_view operand) {
                              if (read.file)
                                  return usage_error(command, "one FILE only; '%.*s' is one too many",
                                                     (int)operand.size(), operand.data());
                              read.file = operand;
                              return outcome::go_on();
                          }};
    outcome step = parse_arguments(syntax, arguments);
    // When parsing has already ended, for example on an error, the result passes through as it is;
    // FILE is required only when the command would go on.
    if (!step.ends() && !read.file)
        return usage_error(command, "FILE is missing");
    return step;
}

/* Start-up opens the archive again by a name that reaches the file held open here: the
 * file's own name may be any length and need not exist in code page 932, and the archive
 * stays reachable after a change of folder. */
static outcome open_archive(const read_arguments &read)
{
    std::string file(*read.file);
    // The file is held open and must be a regular file before self_check runs. self_check then
    // reaches this same open file through reopening_name rather than by the typed path.
    input_file held;
    if (std::error_code error = held.open(file)) {
        tool_error("cannot open %s: %s", file.c_str(), error.message().c_str());
        return outcome::end(exit_code::failure);
    }
    if (!held.is_regular()) {
        tool_error("%s is not a regular file", file.c_str());
        return outcome::end(exit_code::failure);
    }
    if (self_check(held.reopening_name().c_str()) == no_archive) {
        tool_error("%s carries no archive: it is a bare stub of %d bytes", file.c_str(), (int)archive_offset);
        return outcome::end(exit_code::failure);
    }
    // An archive without the password flag needs no --password; a password that is given anyway is
    // ignored.
    if (!archive_header.password_flag)
        return outcome::go_on();
    // A missing password is a usage exit, while a wrong one below is a failure exit.
    if (!read.password) {
        tool_error("%s is protected by a password: give --password TEXT", file.c_str());
        return outcome::end(exit_code::usage);
    }
    // The password is compared in code page 932, so UTF-8 text with no CP932 form is treated as
    // wrong. So is text over password_limit bytes, and both show the stub's own wrong-password
    // text.
    std::optional<std::string> typed = utf8_to_cp932(*read.password);
    if (!typed || typed->size() > password_limit || !check_password(typed->c_str(), (uint32_t)typed->size())) {
        stub_text(wrong_password_text);
        return outcome::end(exit_code::failure);
    }
    return outcome::go_on();
}

outcome open_read_command(std::string_view command, std::string_view help, std::span<char *const> arguments,
                          read_arguments &read, std::vector<option> options)
{
    if (outcome step = parse_read_arguments(command, help, arguments, read, std::move(options)); step.ends())
        return step;
    return open_archive(read);
}

std::string_view archive_run_after()
{
    return archive_header.run_after;
}

bool archive_protected()
{
    return archive_header.password_flag != 0;
}

// Before reading, it clears cancel_flag and end_of_archive and forgets the last entry name, and it
// sets skip_output so that decoding writes nothing. Folders carry no fields or data, so they skip
// straight to the next name. Each file's data must still be decoded, because the stream only
// reaches the next entry's name after it.
entry_totals walk_entries(const std::function<void(const listed_entry &)> &on_entry)
{
    entry_totals totals;
    extraction.cancel_flag = 0;
    stream.end_of_archive = 0;
    forget_entry_name();
    extraction.skip_output = 1;
    while (!stream.end_of_archive && !extraction.cancel_flag) {
        read_entry_name();
        if (entry_is_folder(extraction.entry_name)) {
            totals.folders++;
            on_entry({extraction.entry_name, true, {}});
            continue;
        }
        entry_fields fields;
        read_entry_fields(&fields);
        totals.files++;
        totals.bytes += fields.size;
        on_entry({extraction.entry_name, false, fields});
        host_set_progress_text(extraction.entry_name);
        decode_entry(fields.size);
    }
    // After the loop the archive is closed and read_or_stop runs, so a read failure met during the
    // walk ends the tool here.
    close_file(&stream.archive_file);
    read_or_stop();
    return totals;
}

run_end extract_here()
{
    // An interrupt only sets cancel_flag; run_extraction checks that flag like the Cancel button,
    // and the flag then decides which run_end is returned.
    catch_interrupts([](interrupt) { extraction.cancel_flag = 1; });
    run_extraction(".\\");
    return extraction.cancel_flag ? run_end::cancelled : run_end::completed;
}

} // namespace qm::cli
