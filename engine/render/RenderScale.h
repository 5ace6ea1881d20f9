#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// The share of the screen's resolution the 3D scene is drawn at; the backend upscales it to
// the screen and draws the UI at full resolution. Fixed, or automatic: then the scene's
// measured draw time steers it, so that a frame holds its budget on a slow (software)
// rasteriser and stays sharp where there is time to spare.
class RenderScale {
public:
    static constexpr float kMin = 0.25f, kMax = 1.0f;
    // The automatic scale goes no lower: below half resolution text in the scene (gate
    // labels) stops reading; a fixed scale may go down to kMin.
    static constexpr float kAutoMin = 0.5f;
    // A frame at 60 frames per second, and the share of it the scene may take (the rest is
    // the simulation, the UI and handing the frame over).
    static constexpr float kFrameBudgetMs = 1000.0f / 60.0f;
    static constexpr float kSceneShare = 0.7f;

    // A fixed scale, clamped to kMin..kMax.
    explicit RenderScale(float fixed = 1.0f);
    static RenderScale Automatic();
    // "auto" or a number from 0.25 to 1; nullopt for anything else.
    static std::optional<RenderScale> Parse(std::string_view text);

    bool automatic() const { return automatic_; }
    float value() const { return value_; }
    // The scene's size in pixels for a screen of `screen` pixels (at least 1 x 1).
    glm::ivec2 SceneSize(glm::ivec2 screen) const;

    // Automatic only: the scale to start from, before any measurement (the backend's guess).
    void Seed(float value);
    bool seeded() const { return seeded_; }
    // Automatic only: the scene took `sceneMs` to draw at the current scale. Lowers the scale
    // at once when the scene runs over its share of the budget (a scene's cost grows with
    // its pixels, so by the square root of the overrun), and raises it a step at a time when
    // there is plenty of room; a few frames pass between changes, so it does not hunt.
    void Report(float sceneMs);

private:
    float value_ = 1.0f;
    bool automatic_ = false;
    bool seeded_ = false;
    float averageMs_ = -1.0f;  // below 0: nothing measured since the last change
    int framesSinceChange_ = 0;
};

}  // namespace engine
