/* The progress line on stderr, drawn only when stderr is a terminal and at most a few
 * times a second. */
#ifndef QM_CLI_PROGRESS_H
#define QM_CLI_PROGRESS_H

#include <optional>
#include <string_view>

namespace qm::cli {

/* fraction is of the work done, from 0 to 1; none draws no percentage. */
void progress_show(std::optional<double> fraction, std::string_view utf8_text);
/* Draws again with the last text when some time has passed. */
void progress_tick(std::optional<double> fraction);
void progress_clear();

} // namespace qm::cli

#endif
