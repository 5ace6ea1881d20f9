/*
 * Finds a bone by name and hangs this object under it. The search waits for Start because the
 * bones do not exist until the body has woken.
 */
#include "game/runner/BoneAttachment.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {
const engine::ComponentRegistrar<BoneAttachment> reg("BoneAttachment", [](BoneAttachment& c,
                                                                          engine::FieldReader& r) {
    r.Read("boneName", c.boneName).Read("root", c.root);
});

// Searches depth first and returns the first match, so of two bones with one name the one in the
// earlier branch wins. The starting transform itself is not tested.
engine::Transform* FindDeep(engine::Transform& at, const std::string& name) {
    for (std::size_t i = 0; i < at.childCount(); ++i) {
        engine::Transform& child = at.GetChild(i);
        if (child.gameObject().name == name) return &child;
        if (engine::Transform* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

void BoneAttachment::Start() {
    engine::Transform* from = root ? &root->transform() : transform().parent();
    if (!from || boneName.empty()) return;
    engine::Transform* bone = FindDeep(*from, boneName);
    if (!bone) {
        engine::Log::Warning(gameObject().name + ": no bone named " + boneName);
        return;
    }
    transform().SetParent(bone, false);
}
