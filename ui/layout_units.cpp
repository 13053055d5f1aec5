#include "ui/layout_units.h"

namespace qm::ui {

constinit layout_units layout = {};

} // namespace qm::ui
