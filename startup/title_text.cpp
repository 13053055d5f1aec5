/*
 * Defines the caption text shared by windows and message boxes.
 */
#include "startup/title_text.h"

namespace qm::startup {

const char title_text[] = "Quillmere Ver 1.30 (C) the Quillmere developers";

} // namespace qm::startup
