/*
 * Gives a renderer private copies of its shared materials on demand and keeps it on the enabled
 * list. A flag per slot records which materials are already copies, so a second request returns
 * the same instance.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/EnabledList.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material is shared again, so the next material() call must copy it rather than edit
    // the asset.
    if (!instanced_.empty()) instanced_[0] = false;
}

Material& Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    if (instanced_.size() < sharedMaterials.size()) instanced_.resize(sharedMaterials.size());
    if (!instanced_[0]) {
        sharedMaterials[0] = std::make_shared<Material>(*sharedMaterials[0]);
        instanced_[0] = true;
    }
    return *sharedMaterials[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (instanced_.size() < sharedMaterials.size()) instanced_.resize(sharedMaterials.size());
    // Empty slots stay empty and unflagged, so a material put there later is still copied.
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i)
        if (!instanced_[i] && sharedMaterials[i]) {
            sharedMaterials[i] = std::make_shared<Material>(*sharedMaterials[i]);
            instanced_[i] = true;
        }
    return sharedMaterials;
}

void Renderer::OnEnable() {
    EnabledList<Renderer>::Of(*this).Add(this);
}

void Renderer::OnDisable() {
    EnabledList<Renderer>::Of(*this).Remove(this);
}

}  // namespace engine
