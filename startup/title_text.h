#ifndef QM_TITLE_TEXT_H
#define QM_TITLE_TEXT_H

namespace qm::startup {

/* The caption of every window and message box. */
extern const char title_text[];

} // namespace qm::startup

#endif
