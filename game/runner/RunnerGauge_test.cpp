/*
 * Checks that a value given to SetValue reaches the title, the bar's colour and its fill, and that
 * the list of levels can be replaced. The fixture builds the gauge, its text and its image by
 * hand, so no authored template is involved. The first test takes its expected colours from
 * DefaultLevels; a later test pins some of those names and colours themselves.
 */
#include "game/runner/RunnerGauge.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// The World is a member, so it exists before the constructor body creates objects and lasts as
// long as the raw gauge pointer.
struct Gauge {
    engine::World world;
    RunnerGauge* gauge = nullptr;

    Gauge() {
        auto* object = engine::GameObject::Create("Gauge");
        gauge = object->AddComponent<RunnerGauge>();
        gauge->title =
            engine::GameObject::Create("Title", object)->AddComponent<engine::ui::Text>();
        gauge->progressBar =
            engine::GameObject::Create("Bar", object)->AddComponent<engine::ui::Image>();
    }
};

}  // namespace

TEST(RunnerGauge, LevelsByQuarterOfTheBar) {
    Gauge g;
    // 0.249 × 4 = 0.996 truncates to level 0, while 0.25 × 4 = 1 is already level 1. Beyond the
    // ends, −0.3 gives −1, raised to 0, and 1.7 gives 6, lowered to 4.
    const struct {
        float value;
        const char* level;
        int index;
    } cases[] = {{-0.3f, "Skinny Fat", 0}, {0.0f, "Skinny Fat", 0}, {0.249f, "Skinny Fat", 0},
                 {0.25f, "Skinny", 1},     {0.3f, "Skinny", 1},     {0.5f, "Normal", 2},
                 {0.75f, "Athletic", 3},   {0.999f, "Athletic", 3}, {1.0f, "Ripped", 4},
                 {1.7f, "Ripped", 4}};
    const auto levels = RunnerGauge::DefaultLevels();
    for (const auto& c : cases) {
        g.gauge->SetValue(c.value);
        EXPECT_EQ(g.gauge->title->text, c.level) << c.value;
        EXPECT_EQ(g.gauge->progressBar->color, levels[c.index].color) << c.value;
    }
}

TEST(RunnerGauge, FillFollowsTheValue) {
    Gauge g;
    g.gauge->SetValue(0.3f);
    EXPECT_FLOAT_EQ(g.gauge->progressBar->fillAmount, 0.3f);
    // Going back to 0 must empty the bar: the fill is the last value, not a running sum.
    g.gauge->SetValue(0.0f);
    EXPECT_FLOAT_EQ(g.gauge->progressBar->fillAmount, 0.0f);
}

TEST(RunnerGauge, DefaultLevelsAndTheirColours) {
    const auto levels = RunnerGauge::DefaultLevels();
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[0].name, "Skinny Fat");
    EXPECT_EQ(levels[0].color, engine::Color(0, 1, 1, 1));
    EXPECT_EQ(levels[2].name, "Normal");
    EXPECT_EQ(levels[2].color, engine::Color(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(levels[4].name, "Ripped");
    EXPECT_EQ(levels[4].color, engine::Color(1, 0, 0, 1));
}

TEST(RunnerGauge, AuthoredLevelsAreUsedAndMustNotBeEmpty) {
    Gauge g;
    g.gauge->levels = {{"Low", engine::Color(0, 0, 0, 1)}, {"High", engine::Color(1, 1, 1, 1)}};
    g.gauge->SetValue(0.9f);  // index 3, clamped to the last of two
    EXPECT_EQ(g.gauge->title->text, "High");
    g.gauge->levels.clear();
    EXPECT_THROW(g.gauge->SetValue(0.5f), std::logic_error);
}
