/* How the tool's commands end: exit codes, and the result of a step of a command. */
#ifndef QM_CLI_OUTCOME_H
#define QM_CLI_OUTCOME_H

namespace qm::cli {

enum class exit_code : int {
    ok = 0,
    failure = 1,   /* read, write or damaged archive; wrong password; a file the writer cannot use */
    refused = 2,   /* a size check of the archive, a folder that cannot be made, a file of 2 GiB or more */
    cancelled = 3, /* Cancel at the overwrite question, or an interrupt */
    usage = 64
};

/* Where a step of a command leaves it: the command goes on, or it ends with an exit code
 * (the step has said why). Showing the help ends a command with exit_code::ok. */
class outcome {
public:
    static constexpr outcome go_on() { return outcome(false, exit_code::ok); }
    static constexpr outcome end(exit_code code) { return outcome(true, code); }

    constexpr bool ends() const { return ends_; }
    constexpr exit_code code() const { return code_; }

private:
    constexpr outcome(bool ends, exit_code code) : ends_(ends), code_(code) {}
    bool ends_;
    exit_code code_;
};

} // namespace qm::cli

#endif
