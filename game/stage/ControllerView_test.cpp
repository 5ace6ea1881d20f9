/*
 * Loads the controller's screen, then calls its pointer handlers directly with made-up positions
 * and compares the published values with a list worked out by hand.
 */
#include "game/stage/ControllerView.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/screens/ScreenLoader.h"
#include "engine/loop/World.h"
#include "engine/ui/Canvas.h"

namespace {

using Project::Game::ControllerView;

engine::ui::PointerEventData At(float x, float y) {
    engine::ui::PointerEventData data;
    data.position = {x, y};
    return data;
}

TEST(ControllerView, EmitsTheHorizontalPixelsSinceThePreviousEvent) {
    engine::World world;
    ControllerView* view = ControllerView::Create();
    ASSERT_NE(view, nullptr);
    // The full-screen panel lies in layer 3.
    auto* canvas = view->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // Layer 3 is checked as a band of sorting orders, 30 to 39.
    EXPECT_GE(canvas->sortingOrder, 30);
    EXPECT_LT(canvas->sortingOrder, 40);

    std::vector<float> drags;
    engine::Subscription sub = view->Drag.Subscribe([&](const float& dx) { drags.push_back(dx); });
    auto down = At(500, 900);
    view->OnPointerDown(down);
    // From the press at x 500 the drags go to 560, 540 and 540, giving 60, -20 and 0: vertical
    // movement adds nothing, yet still publishes a zero.
    for (auto data : {At(560, 950), At(540, 100), At(540, 300)}) view->OnDrag(data);
    auto up = At(540, 300);
    view->OnPointerUp(up);
    // A new touch starts from its own press position.
    auto again = At(100, 100);
    view->OnPointerDown(again);
    auto drag = At(90, 100);
    view->OnDrag(drag);
    EXPECT_EQ(drags, (std::vector<float>{60, -20, 0, -10}));
}

}  // namespace
