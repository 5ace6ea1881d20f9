/*
 * Turns the boxes authored on a template into one mesh on the prop's own object, so the prop needs
 * one filter and one renderer however many boxes it has.
 */
#include "game/course/PropBlocks.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/course/BoxMeshBuilder.h"

namespace {
const engine::ComponentRegistrar<PropBlocks> registrar("PropBlocks", [](PropBlocks& c,
                                                                        engine::FieldReader& r) {
    r.Read("blocks", c.blocks).Read("material", c.material);
});
}  // namespace

void ReadFields(PropBlocks::Block& block, engine::FieldReader& reader) {
    reader.Read("center", block.center).Read("size", block.size).Read("color", block.color);
}

void PropBlocks::Build() {
    // Build may run early and again from Awake; the flag makes the second call do nothing. Changes
    // to blocks or material after the first call therefore have no effect.
    if (built_) return;
    built_ = true;
    BoxMeshBuilder builder;
    for (const Block& b : blocks) builder.AddBox(b.center, b.size, b.color);
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    filter->sharedMesh = builder.Build(gameObject().name);
    // Without an authored material the renderer keeps whatever it already has.
    if (material) renderer->SetSharedMaterial(material);
}
