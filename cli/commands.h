/* The tool's commands: each takes the arguments after its name. */
#ifndef QM_CLI_COMMANDS_H
#define QM_CLI_COMMANDS_H

#include <span>
#include "cli/outcome.h"

namespace qm::cli {

exit_code command_pack(std::span<char *const> arguments);
exit_code command_list(std::span<char *const> arguments);
exit_code command_test(std::span<char *const> arguments);
exit_code command_extract(std::span<char *const> arguments);

} // namespace qm::cli

#endif
