/* What the tool's host of the reading code (host_posix.cpp) takes from the commands and
 * keeps for them. */
#ifndef QM_CLI_TOOL_HOST_H
#define QM_CLI_TOOL_HOST_H

#include <string>

namespace qm::cli {

/* The answer to the question before an existing file is replaced. */
enum class overwrite_mode { ask, yes, no };

struct tool_host_state {
    overwrite_mode overwrite = overwrite_mode::ask;
    std::string message_text; /* the archive's message, as start-up handed it over (code page 932) */
};

extern tool_host_state tool_host;

} // namespace qm::cli

#endif
