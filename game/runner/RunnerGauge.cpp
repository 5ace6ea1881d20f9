#include "game/runner/RunnerGauge.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// Levels are reached at quarters of the bar, so the top level shows only on a full bar.
constexpr float kLevelSteps = 4.0f;

const engine::ComponentRegistrar<RunnerGauge> reg("RunnerGauge",
                                                  [](RunnerGauge& c, engine::FieldReader& r) {
                                                      r.Read("muscleGroup", c.muscleGroup)
                                                          .Read("levels", c.levels)
                                                          .Read("title", c.title)
                                                          .Read("progressBar", c.progressBar);
                                                  });
}  // namespace

void ReadFields(RunnerGauge::GaugeLevelInfo& level, engine::FieldReader& reader) {
    reader.Read("name", level.name).Read("color", level.color);
}

RunnerGauge::RunnerGauge() : levels(DefaultLevels()) {}

std::vector<RunnerGauge::GaugeLevelInfo> RunnerGauge::DefaultLevels() {
    return {
        {"Skinny Fat", engine::Color(0.0f, 1.0f, 1.0f, 1.0f)},
        {"Skinny", engine::Color(0.0f, 1.0f, 0.0f, 1.0f)},
        {"Normal", engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f)},
        {"Athletic", engine::Color(1.0f, 0.0f, 1.0f, 1.0f)},
        {"Ripped", engine::Color(1.0f, 0.0f, 0.0f, 1.0f)},
    };
}

int RunnerGauge::LevelIndex(float val) const {
    if (levels.empty()) throw std::logic_error(gameObject().name + ": gauge without levels");
    const float scaled = std::trunc(val * kLevelSteps);
    const float top = static_cast<float>(levels.size() - 1);
    // Compared as floats first, so that a huge or NaN value cannot overflow the conversion.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= top) return static_cast<int>(levels.size() - 1);
    return static_cast<int>(scaled);
}

void RunnerGauge::SetValue(float val) {
    const int i = LevelIndex(val);
    if (progressBar) {
        // A fill fraction outside [0, 1] draws as the nearer bound, as a fill does.
        progressBar->fillAmount = std::isnan(val) ? 0.0f : std::clamp(val, 0.0f, 1.0f);
        progressBar->color = levels[i].color;
    }
    if (title) title->text = levels[i].name;
}
