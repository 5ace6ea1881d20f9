/*
 * Works out which canvas sets the scale, keeps enabled canvases registered, and turns an element
 * tree into quads in screen pixels. OnEnable adds the canvas to the UI state's list and to the
 * render queue; OnDisable and the destructor take it out of both. Drawing runs a root's layout
 * first, then walks the tree and hands each graphic its placement.
 */
#include "engine/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Climbs to the top without stopping at the first match, so the last enabled canvas found
    // wins; disabled ones are passed over.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
    const glm::vec2 screen(ScreenSize());
    const glm::vec2 ratio = screen / glm::max(root->referenceResolution, glm::vec2(1.0f));
    // A 540 x 1200 screen against 1080 x 1920 gives ratios 0.5 and 0.625, so the scale is 0.5. The
    // floor keeps it above zero, because callers divide by it.
    return std::max(std::min(ratio.x, ratio.y), 1e-6f);
}

glm::vec2 Canvas::screenSizeInUnits() const {
    return glm::vec2(ScreenSize()) / scaleFactor();
}

RectTransform& Canvas::rectTransform() {
    if (RectTransform* r = GetComponent<RectTransform>()) return *r;
    return *gameObject().AddComponent<RectTransform>();
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvasesInOrder())
        if (c->isRootCanvas()) RunLayout(c->gameObject());
}

void Canvas::Awake() {
    RectTransform& rt = rectTransform();
    if (isRootCanvas()) rt.Stretch();
}

void Canvas::OnEnable() {
    UiState& ui = CurrentUi();
    // Taken anew on every enable, so a canvas switched off and on again moves behind its equals in
    // the sequence.
    sequence_ = ui.nextSequence++;
    ui.canvases.push_back(this);
    UiRenderQueue::Current().Register(this);
}

void Canvas::OnDisable() {
    std::erase(CurrentUi().canvases, this);
    UiRenderQueue::Current().Unregister(this);
}

Canvas::~Canvas() {
    // Looks the state up with a null check, so destruction also works when no UI state or queue
    // exists.
    if (auto* ui = ProcessState::Current().Find<UiState>()) std::erase(ui->canvases, this);
    if (auto* queue = ProcessState::Current().Find<UiRenderQueue>()) queue->Unregister(this);
}

void Canvas::BuildDrawList(UiDrawList& out, glm::ivec2) {
    FillDrawList(out);
}

void Canvas::FillDrawList(UiDrawList& out) {
    // A nested canvas without its own sorting stops here, because its root's walk already draws
    // its elements.
    if (!isActiveAndEnabled() || IsDestroyPending() || !drawsSeparately()) return;
    if (isRootCanvas()) RunLayout(gameObject());
    const float scale = scaleFactor();
    const glm::mat4 toScreen = glm::scale(glm::mat4(1.0f), glm::vec3(scale, scale, 1.0f));
    WalkCanvas(*this, [&](const CanvasNode& node) {
        const Rect clip = {node.clip.x * scale, node.clip.y * scale, node.clip.width * scale,
                           node.clip.height * scale};
        if (node.hasClip && (clip.width <= 0.0f || clip.height <= 0.0f)) return;
        GraphicPlacement at;
        at.rect = node.rect;
        at.toScreen = toScreen * node.toCanvas;
        // Points at a local, so it is valid only during this callback; AddQuad copies the values.
        at.clip = node.hasClip ? &clip : nullptr;
        at.pixelsPerUnit = scale;
        for (const auto& c : node.object->components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->enabled() && !g->IsDestroyPending()) g->Populate(out, at);
        }
    });
}

}  // namespace engine::ui
