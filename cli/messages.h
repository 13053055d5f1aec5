/* The tool's messages on stderr, each after clearing the progress line. */
#ifndef QM_CLI_MESSAGES_H
#define QM_CLI_MESSAGES_H

#include <string_view>

namespace qm::cli {

/* A message of the tool itself (UTF-8), after "quillmere: ". */
void tool_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* One of the extractor's own texts (code page 932, as the compiler stores them). */
void stub_text(std::string_view cp932);

} // namespace qm::cli

#endif
