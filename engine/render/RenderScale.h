#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// The share of the screen's resolution the 3D scene is drawn at; the backend upscales it to
// the screen and draws the UI at full resolution. Fixed, or automatic: then the frame's
// measured draw time steers it, so that a frame holds its budget on a slow (software)
// rasteriser and stays sharp where there is time to spare.
class RenderScale {
public:
    static constexpr float kMin = 0.25f, kMax = 1.0f;
    // The automatic scale keeps the scene at least this many pixels tall: below it text in
    // the scene (gate labels) stops reading. That is half resolution on a 960-pixel screen and
    // a quarter on a 1920-pixel one; a fixed scale may go down to kMin on any screen.
    static constexpr float kAutoMinHeight = 480.0f;
    // A frame at 60 frames per second, and the share of it the drawing (the scene, its
    // upscale and the UI) may take: the rest is the simulation, handing the frame over and a
    // margin, so that a busy frame still fits.
    static constexpr float kFrameBudgetMs = 1000.0f / 60.0f;
    static constexpr float kDrawShare = 0.6f;

    // A fixed scale, clamped to kMin..kMax.
    explicit RenderScale(float fixed = 1.0f);
    static RenderScale Automatic();
    // "auto" or a number from 0.25 to 1; nullopt for anything else.
    static std::optional<RenderScale> Parse(std::string_view text);

    bool automatic() const { return automatic_; }
    float value() const { return value_; }
    // The scene's size in pixels for a screen of `screen` pixels (at least 1 x 1).
    glm::ivec2 SceneSize(glm::ivec2 screen) const;

    // Automatic only: the screen the scene is drawn for, which sets the lowest scale
    // (kAutoMinHeight); a scale below it is raised to it.
    void FitScreen(glm::ivec2 screen);
    // Automatic only: the scale to start from, before any measurement (the backend's guess).
    void Seed(float value);
    bool seeded() const { return seeded_; }
    // Automatic only: the frame took `drawMs` to draw at the current scale. Looks at the median
    // of the last few frames: lowers the scale at once when it runs over its share of the budget
    // (the scene's cost grows with its pixels, so by the square root of the overrun), and raises it
    // a step at a time when there is plenty of room; a few frames pass between changes, so it does
    // not hunt.
    void Report(float drawMs);

private:
    float value_ = 1.0f;
    bool automatic_ = false;
    bool seeded_ = false;
    float autoMin_ = 0.5f;
    // The draw times reported since the last change, the latest kWindow of them: their median
    // steers the scale, so that one slow frame (a shader prepared, a texture uploaded) does not.
    static constexpr int kWindow = 8;
    std::array<float, kWindow> recentMs_{};
    int framesSinceChange_ = 0;
};

}  // namespace engine
