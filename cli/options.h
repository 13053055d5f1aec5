/* The commands' arguments, read against a table of options: "--name VALUE",
 * "--name=VALUE" and a short "-x VALUE" for an option with a value, "--name" or "-x" for
 * a flag; --help or -h shows the command's help; "--" makes every later argument an
 * operand. An option is added to a command by a row in its table. */
#ifndef QM_OPTIONS_H
#define QM_OPTIONS_H

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include "cli/outcome.h"

namespace qm::cli {

enum class option_kind { flag, with_value };

struct option {
    std::string_view long_name;  /* "--output" */
    std::string_view short_name; /* "-o", or empty */
    option_kind kind;
    /* Takes the value (empty for a flag); ends the command after a usage error. */
    std::function<outcome(std::string_view value)> take;
};

/* An option whose value is kept in value; the last one given counts. */
option value_option(std::string_view long_name, std::string_view short_name, std::optional<std::string_view> &value);

struct command_syntax {
    std::string_view command; /* its name, for the pointer to its help */
    std::string_view help;
    std::span<const option> options;
    /* Takes an argument that is no option; ends the command after a usage error. */
    std::function<outcome(std::string_view operand)> operand;
};

/* Reads the arguments after the command's name. Ends the command with exit_code::ok after
 * showing the help, with exit_code::usage after a usage error. */
outcome parse_arguments(const command_syntax &syntax, std::span<char *const> arguments);

/* Reports a usage error with a pointer to the command's help; ends with exit_code::usage. */
outcome usage_error(std::string_view command, const char *format, ...) __attribute__((format(printf, 2, 3)));

} // namespace qm::cli

#endif
