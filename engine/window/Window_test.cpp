/*
 * Drives a real window by pushing made-up SDL events into the queue, calling PumpEvents and
 * looking at what arrived in the world. The fixture opens a hidden window and clears away the
 * events its creation caused, so each test sees only its own. The last test needs no window and
 * checks PointerInput alone.
 */
#include "engine/window/Window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/input/KeyInput.h"
#include "engine/input/PointerInput.h"
#include "engine/loop/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Notes each focus and pause callback as a word, so that a test can compare the whole sequence in
// order.
struct FocusProbe final : Component {
    std::vector<std::string> calls;
    void OnApplicationFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
};

// A hidden window on the real display, or on SDL's offscreen driver where there is none.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a video driver that is already set in the environment.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        try {
            window = Window::Open({"FlexRun test", {540, 960}, true});
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        // Opening a window queues events of its own. They are handled here, before the probe
        // exists, and any pointer events among them are thrown away.
        window->PumpEvents(world);
        world.state().Get<PointerInput>().TakeAll();
        probe = GameObject::Create("Probe")->AddComponent<FocusProbe>();
        probe->calls.clear();
    }
    void Push(SDL_Event e) {
        // SDL copies the event into its queue, so passing the address of this local is fine.
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of the SDL_Event union, so each type
        // fills its own. The zeroed rest leaves the mouse id at 0, which is not the id of
        // touch-made events.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    World world;
    std::unique_ptr<Window> window;
    FocusProbe* probe = nullptr;
};

TEST_F(WindowTest, MouseBecomesPointerEventsInPixelsFromTheLowerLeft) {
    Mouse(SDL_MOUSEMOTION, 5, 5);  // not pressed: no event
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 30, 20);
    Mouse(SDL_MOUSEBUTTONUP, 30, 25);
    window->PumpEvents(world);
    const auto events = world.state().Get<PointerInput>().TakeAll();
    ASSERT_EQ(events.size(), 3u);
    const Screen& s = world.state().Get<Screen>();
    // Taken from the drawable's real width, so the expected values also hold on a high-DPI
    // display. At scale 1 with a height of 960, the press at (10, 20) is expected at (10, 940).
    const float scale = static_cast<float>(s.width) / 540.0f;
    EXPECT_EQ(events[0].type, PointerEventType::Down);
    EXPECT_EQ(events[1].type, PointerEventType::Move);
    EXPECT_EQ(events[2].type, PointerEventType::Up);
    EXPECT_EQ(events[0].pointerId, 0);
    EXPECT_FLOAT_EQ(events[0].position.x, 10 * scale);
    EXPECT_FLOAT_EQ(events[0].position.y, static_cast<float>(s.height) - 20 * scale);
    EXPECT_FLOAT_EQ(events[2].position.y, static_cast<float>(s.height) - 25 * scale);
}

TEST_F(WindowTest, OnlyTheFirstTouchDrivesAPointer) {
    const auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    };
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger is ignored
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.6f, 0.25f);
    window->PumpEvents(world);
    const auto events = world.state().Get<PointerInput>().TakeAll();
    // Finger 7 gives a press, a move and a release; the two events of finger 8 leave no trace.
    ASSERT_EQ(events.size(), 3u);
    const Screen& s = world.state().Get<Screen>();
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_FLOAT_EQ(events[1].position.x, 0.6f * static_cast<float>(s.width));
    // SDL's 0.25 is measured from the top, which is 0.75 from the bottom.
    EXPECT_FLOAT_EQ(events[2].position.y, 0.75f * static_cast<float>(s.height));
    EXPECT_EQ(events[2].type, PointerEventType::Up);
}

TEST_F(WindowTest, FocusMinimiseAndQuitReachTheWorld) {
    const auto windowEvent = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PumpEvents(world);
    // Four events in one pump give four calls in the order they were queued. The resume also shows
    // that the world counted as paused when the restore came.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    // Losing focus and being minimised do not end the game; the Escape below does.
    EXPECT_FALSE(world.quitting());

    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    Push(esc);
    window->PumpEvents(world);
    EXPECT_TRUE(world.quitting());
}

TEST_F(WindowTest, ArrowsAndADSteerUntilReleasedAndRepeatsChangeNothing) {
    const auto key = [&](Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    };
    // A reference to the world's own state, so each check below sees what the latest pump changed.
    const KeyInput& keys = world.state().Get<KeyInput>();
    key(SDL_KEYDOWN, SDLK_LEFT);
    window->PumpEvents(world);
    EXPECT_EQ(keys.direction(), -1);
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYUP, SDLK_LEFT);          // A is still held
    key(SDL_KEYDOWN, SDLK_LEFT, true);  // a repeat is not a press
    window->PumpEvents(world);
    // Left is up but A still steers left, since the two are held separately.
    EXPECT_EQ(keys.direction(), -1);
    key(SDL_KEYDOWN, SDLK_d);  // both ways at once: no steering
    window->PumpEvents(world);
    EXPECT_EQ(keys.direction(), 0);
    key(SDL_KEYUP, SDLK_a);
    window->PumpEvents(world);
    // Only D is left. Had the repeated Left counted as a press, it would still be held and the
    // direction would be 0.
    EXPECT_EQ(keys.direction(), 1);
    key(SDL_KEYDOWN, SDLK_RIGHT);
    SDL_Event blur{};
    blur.type = SDL_WINDOWEVENT;
    blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(blur);  // the releases will go elsewhere
    window->PumpEvents(world);
    // D and the right arrow were both down when the focus went, and neither got a release event.
    EXPECT_EQ(keys.held, 0);
    EXPECT_FALSE(world.quitting());
}

TEST(PointerInput, KeepsEventsInOrderUntilTakenAndTracksThePress) {
    World world;
    PointerInput& in = PointerInput::Current();
    in.Push({PointerEventType::Down, 0, {1, 2}});
    in.Push({PointerEventType::Move, 0, {3, 4}});
    EXPECT_TRUE(in.pressed);
    // The position follows the newest event even though none has been taken yet.
    EXPECT_EQ(in.position, glm::vec2(3, 4));
    in.Push({PointerEventType::Up, 0, {5, 6}});
    EXPECT_FALSE(in.pressed);
    const auto all = in.TakeAll();
    ASSERT_EQ(all.size(), 3u);
    // Each event keeps its own position: the later Up at (5, 6) does not alter the stored Move.
    EXPECT_EQ(all[1].position, glm::vec2(3, 4));
    // Taking the events empties the queue, so none is delivered twice.
    EXPECT_TRUE(in.TakeAll().empty());
}

}  // namespace
}  // namespace engine
