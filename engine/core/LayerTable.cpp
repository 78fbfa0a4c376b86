/*
 * Names five built-in layers and finds a layer's number by a linear search over all the names.
 */
#include "core/LayerTable.h"

namespace eng {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int LayerTable::Find(std::string_view name) const {
    // Layers without a name hold an empty string, so an empty query would otherwise match number
    // 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

}  // namespace eng
