#pragma once

#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

// Base of the components that draw something: its materials, one per submesh.
// sharedMaterials are the assets as loaded, possibly used by many renderers; material() and
// materials() give this renderer its own copies (made on first call and kept), so changing
// them touches no other object.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's instance of its first material (a fresh "Lit" one when it has none).
    Material& material();
    // Instances of every material, made on first call.
    const std::vector<std::shared_ptr<Material>>& materials();

    // Hidden renderers are skipped but keep their data (as is a disabled component).
    bool visible = true;
    // Higher draws later among transparent renderers (sprites, text).
    int sortingOrder = 0;

    // World-space box used for culling.
    virtual Bounds worldBounds() const = 0;

private:
    std::vector<bool> instanced_;
};

}  // namespace engine
