/*
 * Runs tweens in a real World, stepped by hand with fixed frame times, and compares positions,
 * scales, alphas and callback counts with values worked out from the curves. Cases cover the two
 * clocks, delays, loops, kills, destroyed targets and callbacks that change the tween list
 * mid-walk. One test counts allocations to check that memory is reused, and the last checks the
 * easing curves on their own.
 */
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/loop/World.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The members depend on their order: the World has to exist before the object is created, and the
// object before its transform is taken.
class TweensTest : public ::testing::Test {
protected:
    World world;
    GameObject* object = GameObject::Create("Tweened");
    Transform& t = object->transform();
};

TEST_F(TweensTest, GameTimeTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        float xAfterHalfASecond;
    };
    // The tween covers 10 units in one second, so five frames of 0.1 s give 5 at full speed. At
    // time scale 0.5 only 0.25 s of game time pass, giving 2.5.
    const Case cases[] = {{1, false, 5}, {0, false, 0}, {0.5f, false, 2.5f}, {0, true, 5}};
    for (const Case& c : cases) {
        World w;
        GameObject* o = GameObject::Create("o");
        Time::SetTimeScale(c.timeScale);
        int completed = 0;
        Tweens::Move(o->transform(), {10, 0, 0}, 1.0f)
            .SetEase(Ease::Linear)
            .SetUpdate(c.ignoreTimeScale)
            .OnComplete([&] { ++completed; });
        w.Run(5, 0.1f);
        EXPECT_NEAR(o->transform().position().x, c.xAfterHalfASecond, 1e-4f) << c.timeScale;
        w.Run(5, 0.1f);
        // Those at 5 halfway finish within ten frames. The half-speed tween is then only half done
        // and the frozen one has not moved.
        const bool done = c.xAfterHalfASecond == 5.0f;
        EXPECT_EQ(completed, done ? 1 : 0) << c.timeScale;
        if (done) {
            EXPECT_EQ(o->transform().position().x, 10.0f);
        }
        // More frames after the end show that the callback does not repeat.
        w.Run(5, 0.1f);
        EXPECT_LE(completed, 1);
    }
}

TEST_F(TweensTest, DefaultEaseIsOutQuadAndDelayTakesTheStartAfterwards) {
    Tweens::Move(t, {0, 0, 8}, 1.0f).SetDelay(0.5f);
    // Half of the delay. The next frame uses up the rest with nothing left over, so the start is
    // captured there at z = 4.
    world.Step(0.25f);
    t.SetPosition({0, 0, 4});  // moved during the delay: the tween starts from here
    world.Run(3, 0.25f);       // half way through its second: out-quad has covered 3/4
    // That is z = 7: out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75 of the way from 4 to 8.
    EXPECT_NEAR(t.position().z, 4.0f + 4.0f * 0.75f, 1e-4f);
    world.Run(2, 0.25f);
    EXPECT_FLOAT_EQ(t.position().z, 8.0f);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweensTest, YoyoLoopsGoBackAndForth) {
    t.SetPosition({1, 0, 2});
    // A leg takes 2 s between heights 0 and 3. At 3 s the second leg is half done and shows 1.5;
    // at 40 s twenty legs are complete, an even number, so the height is 0.
    Tweens::MoveY(t, 3.0f, 2.0f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    const struct {
        float at;
        float y;
    } samples[] = {{1, 1.5f}, {2, 3}, {3, 1.5f}, {4, 0}, {5, 1.5f}, {6, 3}, {40, 0}};
    float now = 0;
    for (const auto& s : samples) {
        // The small margin keeps rounding in the summed 0.1 s steps from adding one frame too
        // many.
        while (now < s.at - 1e-4f) {
            world.Step(0.1f);
            now += 0.1f;
        }
        EXPECT_NEAR(t.position().y, s.y, 1e-3f) << "at " << s.at;
    }
    EXPECT_EQ(t.position().x, 1.0f);  // height alone
    EXPECT_EQ(Tweens::activeCount(), 1u);

    // A finite yoyo of two legs ends where it started, once.
    World w;
    GameObject* o = GameObject::Create("o");
    int completed = 0;
    Tweens::Scale(o->transform(), 2.0f, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    w.Run(5, 0.1f);
    // The first leg has just ended, so the second begins from the full scale of 2.
    EXPECT_NEAR(o->transform().localScale().x, 2.0f, 1e-4f);
    w.Run(10, 0.1f);
    // Exact equality holds because the last value is applied with a blend of 0, which leaves the
    // start unchanged.
    EXPECT_EQ(o->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, KillStopsWhereItStandsOrCompletes) {
    int completed = 0;
    Tweens::Scale(t, glm::vec3(0.0f), 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Tweens::LocalMove(t, {0, 4, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // 0.4 s of linear motion: the scale falls from 1 to 0.6 and the height rises to 4 * 0.4 = 1.6.
    world.Run(2, 0.2f);
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_NEAR(t.localScale().x, 0.6f, 1e-4f);
    EXPECT_NEAR(t.localPosition().y, 1.6f, 1e-4f);
    world.Run(5, 0.2f);
    EXPECT_NEAR(t.localScale().x, 0.6f, 1e-4f);
    EXPECT_EQ(completed, 0);

    Tweens::Rotate(t, {0, 90, 0}, 1.0f).OnComplete([&] { ++completed; });
    world.Step(0.1f);
    EXPECT_EQ(Tweens::Kill(*object, true), 1);  // an object's kill covers its transform
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(completed, 1);
    // The rotation has already ended, so it is neither counted nor completed again.
    EXPECT_EQ(Tweens::Kill(t, true), 0);
}

TEST_F(TweensTest, TweenEndsSilentlyWhenItsTargetIsDestroyed) {
    int completed = 0;
    Tween move = Tweens::Move(t, {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    GameObject* owner = GameObject::Create("owner");
    float value = 0.0f;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
        .SetTarget(*owner)
        .OnComplete([&] { ++completed; });
    // To and DelayedCall have no target of their own; SetTarget is what makes them end with owner.
    Tweens::DelayedCall(0.5f, [&] { ++completed; }).SetTarget(*owner);
    world.Step(0.1f);
    Destroy(object);
    Destroy(owner);
    // Two seconds, longer than any of the tweens, so a callback that survived would have fired.
    world.Run(20, 0.1f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0u);
    move.SetEase(Ease::Linear).Kill(true);  // a handle of an ended tween does nothing
}

TEST_F(TweensTest, DelayedCallsCountRealTimeByDefault) {
    Time::SetTimeScale(0.0f);
    std::vector<int> calls;
    Tweens::DelayedCall(0.3f, [&] { calls.push_back(1); });
    Tweens::DelayedCall(
        0.3f, [&] { calls.push_back(2); }, false);
    world.Run(2, 0.1f);
    EXPECT_TRUE(calls.empty());
    world.Step(0.1f);
    EXPECT_EQ(calls, std::vector<int>{1});
    // The game-time call has counted nothing so far, so it still needs its full 0.3 s.
    Time::SetTimeScale(1.0f);
    world.Run(3, 0.1f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(TweensTest, RotationTurnsTheShortestWay) {
    t.SetEulerAngles({0, 170, 0});
    // From 170 to -170 the short way is 20 degrees, so half of it is 180. The end reads as 190,
    // the same direction as -170.
    Tweens::Rotate(t, {0, -170, 0}, 1.0f).SetEase(Ease::Linear);
    world.Run(5, 0.1f);
    EXPECT_NEAR(t.eulerAngles().y, 180.0f, 0.01f);  // through 180, not back through 0
    world.Run(5, 0.1f);
    EXPECT_NEAR(t.eulerAngles().y, 190.0f, 0.01f);
}

TEST_F(TweensTest, CompletionMayStartTheNextTween) {
    // Not a scene Object, so the fade is keyed by the fader's own address and does not notice its
    // destruction.
    struct Fader : AlphaTarget {
        float a = 1.0f;
        float alpha() const override { return a; }
        void SetAlpha(float v) override { a = v; }
    } fader;
    Tweens::Fade(fader, 0.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        Tweens::Fade(fader, 0.5f, 0.2f).SetEase(Ease::Linear);
    });
    world.Run(2, 0.1f);
    // The follow-up was added during the walk that ended the first fade, so it has not yet changed
    // the alpha.
    EXPECT_FLOAT_EQ(fader.a, 0.0f);
    EXPECT_EQ(Tweens::activeCount(), 1u);
    world.Step(0.1f);  // the follow-up advances from the next frame
    EXPECT_NEAR(fader.a, 0.25f, 1e-5f);
    // The fader is a local that goes away before the World does, so the tween holding a reference
    // to it has to end here.
    EXPECT_EQ(Tweens::KillTarget(&fader), 1);
}

TEST_F(TweensTest, CallbacksMayKillOtherTweensMidFrame) {
    GameObject* others[3];
    for (auto*& o : others) {
        o = GameObject::Create("other");
        Tweens::Move(o->transform(), {0, 0, 1}, 1.0f);
    }
    int completed = 0;
    // Completes first in the walk and kills the tweens after it (and before it) in the list.
    Tweens::DelayedCall(
        0.1f,
        [&] {
            // With complete, each jumps straight to z = 1 although only a tenth of its second has
            // passed.
            for (auto* o : others) Tweens::Kill(o->transform(), true);
            Tweens::Move(t, {1, 1, 1}, 0.1f).OnComplete([&] { ++completed; });
        },
        false);
    Tweens::Move(t, {5, 0, 0}, 1.0f);
    world.Step(0.1f);
    for (auto* o : others) EXPECT_EQ(o->transform().position().z, 1.0f);
    // The tween made in the callback gets its first step here, and its 0.1 s duration is over at
    // once.
    world.Step(0.1f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, ATweenStartedAfterOthersEndedReusesTheirMemory) {
    // The tweens start and end once first, so the runner's list has its room.
    Tweens::LocalRotate(t, {0, 90, 0}, 0.2f);
    // Two tweens running together leave two free blocks: one for the kept tween below and one for
    // the next.
    Tweens::LocalRotate(t, {0, 0, 90}, 0.2f);
    world.Run(3, 0.1f);
    ASSERT_EQ(Tweens::activeCount(), 0u);

    // A handle kept past its tween's end keeps that tween's memory: the new tween does not
    // take it, so the old handle still reads as ended and cannot stop the new one.
    Tween kept = Tweens::LocalRotate(t, {90, 0, 0}, 0.2f);
    world.Run(3, 0.1f);
    ASSERT_FALSE(kept.IsActive());
    const std::uint64_t before = AllocationCount();
    Tween next = Tweens::LocalRotate(t, {0, 45, 0}, 0.2f);
    EXPECT_EQ(AllocationCount() - before, 0u) << "the two ended tweens' memory is reused";
    // The old data is gone, so this handle finds nothing to end although its block is still held.
    kept.Kill();
    EXPECT_FALSE(kept.IsActive());
    EXPECT_TRUE(next.IsActive());
    world.Run(3, 0.1f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(t.localRotation()).y), 45.0f, 1e-3f);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // InOutBounce has to stay the last enumerator: a curve added after it would not be covered by
    // this loop.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << e;
    }
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutQuad, 0.25f), 0.125f);
    // At 0.2 the cubic term is about 0.022 and the squared one 0.068, giving roughly -0.046.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);  // back overshoots on purpose
}

}  // namespace
}  // namespace engine
