#pragma once

#include <string>
#include <string_view>

namespace engine {

// Names of the 32 object layers. The engine's own are "Default" (0), "TransparentFX" (1),
// "Ignore Raycast" (2), "Water" (4) and "UI" (5); a game names the others with SetLayerName.
class LayerMask {
public:
    static constexpr int kCount = 32;
    // The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
