/* The layout units in pixels, measured from the system font when the main window is
 * created: every window and control size is a small multiple of them. */
#ifndef QM_LAYOUT_UNITS_H
#define QM_LAYOUT_UNITS_H

namespace qm::ui {

struct layout_units {
    int unit_x;           /* average character width */
    int unit_y;           /* character height plus external leading */
    int list_item_height; /* of a folder list item: unit_y, at least 16 */
};
/* All 0 until the main window is created. */
extern constinit layout_units layout;

} // namespace qm::ui

#endif
