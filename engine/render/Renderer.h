#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;
class QuadBatch;
class Texture;
struct QuadView;

// Base of the components that draw something: its materials, one per submesh.
// sharedMaterials are the assets as loaded, possibly used by many renderers; material() and
// materials() give this renderer its own copies (made on first call and kept), so changing
// them touches no other object.
// An enabled renderer on an active object is on the renderer's list (EnabledList<Renderer>);
// the backend draws from that list and asks each renderer what to draw through the virtual
// functions below, so a new kind of renderer needs no change in the backend. Subclasses that
// override OnEnable or OnDisable call these versions.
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

    // What to draw. A mesh renderer gives its mesh (drawn with material i for submesh i, the
    // last material repeating); a renderer without a mesh draws quads instead.
    virtual const Mesh* drawnMesh() const { return nullptr; }
    // Whether the mesh is drawn deformed (BakeDrawnVertices gives the vertices each frame).
    virtual bool deformsMesh() const { return false; }
    // The drawn mesh's vertices and normals for this frame, in this object's frame.
    virtual void BakeDrawnVertices(std::vector<glm::vec3>& /*positions*/,
                                   std::vector<glm::vec3>& /*normals*/) {}
    // Appends this renderer's world-space quads as seen from `view` and returns their texture
    // (nullptr: plain colour). Quads are drawn with the transparent objects.
    virtual const Texture* BuildQuads(QuadBatch& /*out*/, const QuadView& /*view*/) {
        return nullptr;
    }
    // Called for every quad renderer a camera may draw, in view or not, before any of them
    // builds its quads: a text reserves the glyphs it will lay out (Font::Reserve).
    virtual void PrepareQuads() {}
    // The shader of the material made for a renderer that has none.
    virtual const char* defaultShader() const { return "Lit"; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<bool> instanced_;
};

}  // namespace engine
