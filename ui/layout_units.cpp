#include "ui/layout_units.h"

namespace qm::ui {

int unit_x, unit_y, list_item_height;

} // namespace qm::ui
