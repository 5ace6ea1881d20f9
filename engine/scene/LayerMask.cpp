/*
 * Looks up and changes layer names in one table of kCount strings that lives in the current
 * ProcessState, so a rename is seen by the next lookup in either direction. Out-of-range layers
 * are ignored on write and read as empty.
 */
#include "engine/scene/LayerMask.h"

#include <array>

#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct LayerNames {
    std::array<std::string, LayerMask::kCount> names{"Default", "TransparentFX", "Ignore Raycast",
                                                     "", "Water", "UI"};
};
LayerNames& Names() { return ProcessState::Current().Get<LayerNames>(); }
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match layer 3 in
    // the initial table.
    if (name.empty()) return -1;
    const auto& names = Names().names;
    // Names may repeat; the lowest layer wins.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names().names[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    Names().names[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace engine
