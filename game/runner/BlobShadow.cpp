/*
 * Gives a figure its shadow by putting a textured square on the component's own object. It all
 * happens once in Awake, so size and texture must be set before then.
 */
#include "game/runner/BlobShadow.h"

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"

namespace {
constexpr const char* kDefaultTexture = "Models/Shadow/Blob";

const engine::ComponentRegistrar<BlobShadow> reg("BlobShadow", [](BlobShadow& c,
                                                                  engine::FieldReader& r) {
    r.Read("size", c.size).Read("texture", c.texture);
});
}  // namespace

void BlobShadow::Awake() {
    if (!texture) texture = engine::Assets::Load<engine::Texture2D>(kDefaultTexture);
    // Without the generated texture the figure simply has no shadow.
    if (!texture) return;
    // The texture check comes first, so a figure without one gains no empty filter or renderer. An
    // existing filter or renderer is reused, but its mesh, shader and main texture are replaced.
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    filter->sharedMesh = engine::Primitives::Plane(size);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    renderer->material().shader = "UnlitTransparent";
    renderer->material().SetMainTexture(texture);
}
