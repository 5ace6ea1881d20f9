/*
 * Drives the pointer module through a whole world: pointer events are pushed into the input queue,
 * a step delivers them, and the tests read what the handlers, buttons and toggles saw. The fixture
 * supplies a 1080 × 1920 screen and one object carrying both the event system and the module.
 * Several events may be queued before one step, so their effects are checked after it.
 */
#include "engine/ui/InputModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeImage;

// Records every event it receives, as "down", "begin", "drag dx,dy", "up", "click", "end".
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    // In order of arrival across all six interfaces, so one comparison checks both which events
    // came and their sequence.
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& d) override {
        log.push_back("drag " + std::to_string(static_cast<int>(d.delta.x)) + "," +
                      std::to_string(static_cast<int>(d.delta.y)));
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

class PointerRouting : public ::testing::Test {
protected:
    PointerRouting() {
        SetScreenSize(1080, 1920);
        GameObject* es = GameObject::Create("EvenSystem");
        // Both components sit on one object because the module looks for its drag threshold in an
        // EventSystem beside it.
        es->AddComponent<EventSystem>();
        module = es->AddComponent<PointerInputModule>();
    }
    // Window coordinates: y from the top.
    // Positions as a player reads them: y from the top of the 1080 × 1920 screen.
    void Send(PointerEventType type, float x, float yFromTop, int id = 0) {
        // Flips y into the bottom-up coordinates the canvas uses: 1800 from the top becomes 120.
        PointerInput::Current().Push({type, id, {x, 1920.0f - yFromTop}});
    }
    // Down and up reach the module in the same step, so a tap that hits a Recorder adds three log
    // entries.
    void Tap(float x, float y, int id = 0) {
        Send(PointerEventType::Down, x, y, id);
        Send(PointerEventType::Up, x, y, id);
        world.Step(0.02f);
    }
    // As a member it exists before the constructor body creates the first objects.
    World world;
    PointerInputModule* module = nullptr;
};

// One tap is repeated while the upper image is taken out of play in three ways: not a raycast
// target, disabled, and on an inactive canvas. Each time the lower image must take the whole tap.
TEST_F(PointerRouting, TopmostCanvasBySortingOrderWinsAndDisabledOrNonTargetsLetItThrough) {
    // Created in the opposite order of their sorting, so that only the order can decide.
    Canvas* high = MakeCanvas("High", 91);
    Canvas* low = MakeCanvas("Low", 21);
    Image* top = MakeImage(high->gameObject(), "Top", {0, 0}, {1080, 1920});
    Image* bottom = MakeImage(low->gameObject(), "Bottom", {0, 0}, {1080, 1920});
    auto* topRec = top->gameObject().AddComponent<Recorder>();
    auto* bottomRec = bottom->gameObject().AddComponent<Recorder>();

    Tap(500, 500);
    EXPECT_EQ(topRec->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(bottomRec->log.empty());

    top->raycastTarget = false;
    Tap(500, 500);
    EXPECT_EQ(bottomRec->log.size(), 3u);

    top->raycastTarget = true;
    top->SetEnabled(false);
    Tap(500, 500);
    EXPECT_EQ(bottomRec->log.size(), 6u);

    top->SetEnabled(true);
    high->gameObject().SetActive(false);
    Tap(500, 500);
    EXPECT_EQ(bottomRec->log.size(), 9u);
    // Still the three entries of the first tap, so nothing reached the upper image while it was
    // out of play.
    EXPECT_EQ(topRec->log.size(), 3u);
}

TEST_F(PointerRouting, WithinACanvasTheLaterSiblingIsOnTopAndParentsHandleForChildren) {
    Canvas* canvas = MakeCanvas("Screen", 21);
    Image* panel = MakeImage(canvas->gameObject(), "Panel", {0, 0}, {1080, 1920});
    auto* panelRec = panel->gameObject().AddComponent<Recorder>();
    // A label without handlers inside the panel: its parent gets the events.
    MakeImage(panel->gameObject(), "Label", {100, 100}, {200, 200});
    // Covers only x below 540, so a tap at 200 meets it and one at 800 passes beside it.
    Image* cover = MakeImage(canvas->gameObject(), "Cover", {0, 0}, {540, 1920});
    auto* coverRec = cover->gameObject().AddComponent<Recorder>();

    Tap(200, 1920 - 200);  // over the label and the cover: the cover was drawn last
    EXPECT_EQ(coverRec->log.size(), 3u);
    EXPECT_TRUE(panelRec->log.empty());
    Tap(800, 1920 - 200);  // the label's parent panel only
    EXPECT_EQ(panelRec->log.size(), 3u);
    // Raycast takes y from the bottom, so this is the point of the last tap: 1920 - 1720 = 200.
    EXPECT_EQ(EventSystem::Raycast({800, 200}), &panel->gameObject());
}

TEST_F(PointerRouting, ATapDoesNotDragAndADragReportsPixelDeltasAfterTheThreshold) {
    Canvas* canvas = MakeCanvas("Controller", 31);
    auto* rec = MakeImage(canvas->gameObject(), "Pad", {0, 0}, {1080, 1920})
                    ->gameObject()
                    .AddComponent<Recorder>();
    Send(PointerEventType::Down, 500, 1000);
    Send(PointerEventType::Move, 505, 1003);  // 5.8 px: below the threshold
    Send(PointerEventType::Up, 505, 1003);
    world.Step(0.02f);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));

    rec->log.clear();
    Send(PointerEventType::Down, 500, 1000);
    // 6 px from the press sends nothing, but this position becomes the base for the next delta.
    Send(PointerEventType::Move, 506, 1000);
    Send(PointerEventType::Move, 512, 1000);  // 12 px: the drag starts here
    Send(PointerEventType::Move, 530, 990);   // y up on the canvas: 10 px higher
    world.Step(0.02f);
    Send(PointerEventType::Up, 530, 990);
    world.Step(0.02f);
    // The first drag is 512 - 506 = 6, not the 12 since the press. The release is over the same
    // pad, so a click comes despite the drag, between up and end.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "begin", "drag 6,0", "drag 18,10", "up",
                                                  "click", "end"}));
}

TEST_F(PointerRouting, ClickOnlyOnReleaseOverThePressedElementAndASecondFingerIsIgnored) {
    Canvas* canvas = MakeCanvas("Screen", 21);
    GameObject& root = canvas->gameObject();
    auto* a = MakeImage(root, "A", {0, 0}, {500, 500})->gameObject().AddComponent<Button>();
    auto* b = MakeImage(root, "B", {600, 0}, {400, 500})->gameObject().AddComponent<Button>();
    int clicksA = 0, clicksB = 0;
    a->onClick.AddListener([&] { ++clicksA; });
    b->onClick.AddListener([&] { ++clicksB; });

    // y 1800 from the top is 120 from the bottom, within both buttons' height of 500, so x alone
    // picks the button.
    Send(PointerEventType::Down, 100, 1800);
    EXPECT_EQ(0, clicksA);
    Send(PointerEventType::Up, 700, 1800);  // released over B
    world.Step(0.02f);
    EXPECT_EQ(0, clicksA);
    EXPECT_EQ(0, clicksB);

    // Finger 2's down is ignored because finger 1 holds the pointer, and its up because the ids
    // differ; finger 1 then clicks although it moved.
    Send(PointerEventType::Down, 100, 1800, 1);
    Send(PointerEventType::Down, 700, 1800, 2);  // second finger on B
    Send(PointerEventType::Up, 700, 1800, 2);
    Send(PointerEventType::Up, 120, 1790, 1);
    world.Step(0.02f);
    EXPECT_EQ(1, clicksA);
    EXPECT_EQ(0, clicksB);

    Send(PointerEventType::Down, 100, 1800);
    // The down needs its own step, so that the press is under way when the module is disabled.
    world.Step(0.02f);
    module->SetEnabled(false);  // ends the press without a click
    EXPECT_FALSE(a->pressed());
    module->SetEnabled(true);
    // This up belongs to a press that has already ended, so the module must ignore it and the
    // count stays at 1.
    Send(PointerEventType::Up, 100, 1800);
    world.Step(0.02f);
    EXPECT_EQ(1, clicksA);
}

TEST_F(PointerRouting, ButtonsTintWhilePressedAndIgnoreTapsWhenNotInteractable) {
    Canvas* canvas = MakeCanvas("Screen", 21);
    Image* image = MakeImage(canvas->gameObject(), "Btn", {0, 0}, {500, 500});
    auto* button = image->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The fault must not keep the button from returning to its normal tint.
    button->onClick.AddListener([] { throw std::runtime_error("listener fault"); });

    Send(PointerEventType::Down, 100, 1800);
    // Stepped between down and up so that the pressed tint can be seen; a Tap would run past it.
    world.Step(0.02f);
    EXPECT_EQ(image->tint, button->pressedColor);
    Send(PointerEventType::Up, 100, 1800);
    world.Step(0.02f);  // the throwing listener is logged; the frame goes on
    EXPECT_EQ(image->tint, button->normalColor);
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    EXPECT_EQ(image->tint, button->disabledColor);
    Tap(100, 1800);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, ToggleFlipsOnTapAndReportsEveryChange) {
    Canvas* canvas = MakeCanvas("Popup", 91);
    auto* toggle = MakeImage(canvas->gameObject(), "Toggle", {0, 0}, {500, 500})
                       ->gameObject()
                       .AddComponent<Toggle>();
    std::vector<bool> heard, streamed;
    toggle->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
    auto sub = toggle->valueChanged().Subscribe([&](bool v) { streamed.push_back(v); });
    // Turns it on silently, so the tap flips it off and the first value reported is false.
    toggle->SetIsOnWithoutNotify(true);
    Tap(100, 1800);
    toggle->SetIsOn(false);  // no change: not reported
    toggle->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(streamed, heard);
    sub.Dispose();
}

// Does not use the fixture, whose constructor would add a module.
TEST(PointerRoutingWithoutModule, EventsAreDroppedWhenTheSceneHasNoInputModule) {
    World world;
    Canvas* canvas = MakeCanvas("Screen", 21);
    auto* button = MakeImage(canvas->gameObject(), "Btn", {0, 0}, {500, 500})
                       ->gameObject()
                       .AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    PointerInput::Current().Push({PointerEventType::Down, 0, {100, 1800}});
    PointerInput::Current().Push({PointerEventType::Up, 0, {100, 1800}});
    world.Step(0.02f);
    GameObject::Create("EvenSystem")->AddComponent<PointerInputModule>();
    world.Step(0.02f);  // the old events are gone, not replayed
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::ui
