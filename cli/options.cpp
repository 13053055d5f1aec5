/*
 * Reads a command's arguments against its option table. parse_arguments walks the arguments in
 * order, find_option matches each one to a row, and the row's take or the syntax's operand
 * callback consumes it. The first outcome that ends stops the parse, and that outcome is handed
 * back for the caller to return its code. value_option builds a row whose callback writes into a
 * caller's optional.
 */
#include "cli/options.h"
#include <stdarg.h>
#include <stdio.h>

namespace qm::cli {

option value_option(std::string_view long_name, std::string_view short_name, std::optional<std::string_view> &value)
{
    // The lambda captures value by reference, so the optional must outlive the parse. Each later
    // occurrence overwrites the earlier one.
    return {long_name, short_name, option_kind::with_value, [&value](std::string_view given) {
                value = given;
                return outcome::go_on();
            }};
}

outcome usage_error(std::string_view command, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("quillmere: ", stderr);
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n(quillmere %.*s --help tells more)\n", (int)command.size(), command.data());
    va_end(args);
    return outcome::end(exit_code::usage);
}

/* The option the argument names, and its value when the argument holds it ("--name=VALUE"). */
struct named_option {
    const option *row = nullptr;
    std::optional<std::string_view> attached_value;
};

static named_option find_option(std::span<const option> options, std::string_view argument)
{
    for (const option &row : options) {
        if (argument == row.long_name || (!row.short_name.empty() && argument == row.short_name))
            return {&row, std::nullopt};
        // "--output=a.exe" matches the row --output with the value "a.exe". The '=' check keeps
        // "--outputs" from matching --output. A short name never carries an attached value.
        if (row.kind == option_kind::with_value && argument.starts_with(row.long_name) &&
            argument.size() > row.long_name.size() && argument[row.long_name.size()] == '=')
            return {&row, argument.substr(row.long_name.size() + 1)};
    }
    return {};
}

outcome parse_arguments(const command_syntax &syntax, std::span<char *const> arguments)
{
    for (size_t at = 0; at < arguments.size(); at++) {
        const char *raw = arguments[at];
        std::string_view argument = raw;
        outcome step = outcome::go_on();
        if (argument == "--help" || argument == "-h") {
            fwrite(syntax.help.data(), 1, syntax.help.size(), stdout);
            return outcome::end(exit_code::ok);
        }
        if (argument == "--") {
            // After "--" every remaining argument goes to operand, even one starting with '-',
            // until a step ends the command.
            while (++at < arguments.size() && !step.ends())
                step = syntax.operand(arguments[at]);
        } else if (named_option named = find_option(syntax.options, argument); named.row != nullptr) {
            std::string_view value;
            if (named.attached_value)
                value = *named.attached_value;
            else if (named.row->kind == option_kind::with_value && ++at < arguments.size())
                value = arguments[at];
            else if (named.row->kind == option_kind::with_value)
                return usage_error(syntax.command, "%s needs a value", raw);
            // A flag's take receives an empty value.
            step = named.row->take(value);
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usage_error(syntax.command, "unknown option '%s'", raw);
        } else {
            step = syntax.operand(argument);
        }
        if (step.ends())
            return step;
    }
    return outcome::go_on();
}

} // namespace qm::cli
