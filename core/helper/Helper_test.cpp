/*
 * Checks the shuffles and random picks, the life of a singleton and the replacement of the
 * coroutine handler. Each test sets up a World before it uses a helper, and objects made through
 * GameObject::Create land in that world's scene. Destruction is deferred, so the tests step a
 * frame after Destroy before they look at the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/helper/CoroutineHandler.h"
#include "core/helper/EnumerableExtensions.h"
#include "core/helper/Singleton.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

using Tavel::Core::EnumerableExtensions;

namespace {

TEST(EnumerableExtensionsTest, ShuffleAlwaysMakesOneCycle) {
    engine::World world;
    // Shuffles are random, so the rules are checked over many runs and not against one fixed
    // outcome.
    for (int run = 0; run < 200; ++run) {
        std::vector<char> two{'a', 'b'};
        EnumerableExtensions::Shuffle(two);
        // With two elements the only draw is index 0 for element 1, so they always swap.
        EXPECT_EQ(two, (std::vector<char>{'b', 'a'}));
        std::vector<char> three{'a', 'b', 'c'};
        EnumerableExtensions::Shuffle(three);
        const std::string s(three.begin(), three.end());
        // Only two orders of three are a single cycle. Drawing 0 and then 0 turns abc into cba and
        // then bca; drawing 1 and then 0 gives acb and then cab.
        EXPECT_TRUE(s == "bca" || s == "cab") << s;
        int array[5] = {0, 1, 2, 3, 4};
        EnumerableExtensions::Shuffle(array);
        for (int i = 0; i < 5; ++i) EXPECT_NE(array[i], i);
    }
    std::vector<int> one{7};
    EnumerableExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

// Returns the largest number allowed, which makes the seeded pick predictable and tests the upper
// end of the range.
struct CountingRandom {
    int Next(int maxExclusive) { return maxExclusive - 1; }
};

TEST(EnumerableExtensionsTest, RandomPickEdges) {
    engine::World world;
    const std::vector<std::string> empty;
    EXPECT_EQ(EnumerableExtensions::RandomPick(empty), "");
    EXPECT_EQ(EnumerableExtensions::RandomPick<int>(nullptr), 0);
    EXPECT_EQ(EnumerableExtensions::RandomPick(std::vector<int>{5}), 5);
    CountingRandom r;
    // Next(3) returns 2, the index of the last element.
    EXPECT_EQ(EnumerableExtensions::RandomPick(std::vector<int>{1, 2, 3}, r), 3);
    std::set<int> seen;
    // With 200 draws from three values, the chance of missing one is negligible.
    for (int i = 0; i < 200; ++i)
        seen.insert(EnumerableExtensions::RandomPick(std::vector<int>{1, 2, 3}));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

class Music : public Singleton<Music> {};

TEST(SingletonTest, FindsExistingOrCreatesNamedAndEndsForGood) {
    {
        engine::World world;
        auto* existing = engine::GameObject::Create("placed")->AddComponent<Music>();
        EXPECT_EQ(Music::Instance(), existing);
        // A root count of 1 shows that the placed object was used and no second one was made.
        EXPECT_EQ(world.scene().rootCount(), 1u);
    }
    // The first world has ended by now, and a fresh one can still create its own instance.
    engine::World world;
    Music* created = Music::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name, "(anonymous namespace)::Music (Singleton)");
    EXPECT_EQ(Music::Instance(), created);
    engine::Destroy(&created->gameObject());
    // Carries out the pending destruction, after which the singleton counts as ended and isn't
    // created again.
    world.Step(0.02f);
    engine::LogCapture log;
    EXPECT_EQ(Music::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[Singleton] Instance '(anonymous namespace)::Music' already "
                             "destroyed. Returning null."));
}

TEST(SingletonTest, QuittingTheAppEndsItForGoodToo) {
    engine::World world;
    Music* created = Music::Instance();
    ASSERT_NE(created, nullptr);
    world.Quit();
    engine::LogCapture log;
    EXPECT_EQ(Music::Instance(), nullptr);
    EXPECT_TRUE(log.ContainsFragment("already destroyed. Returning null."));
}

// Counts before it waits, so the number goes up as soon as the routine starts and then once per
// frame.
engine::Routine Count(int& n) {
    for (;;) {
        ++n;
        co_await engine::WaitForNextFrame{};
    }
}

TEST(CoroutineHandlerTest, RunsRoutinesAndIsRecreatedAfterDestruction) {
    engine::World world;
    int n = 0;
    CoroutineHandler::StartStaticCoroutine(Count(n));
    CoroutineHandler* first = CoroutineHandler::instance();
    EXPECT_EQ(first->gameObject().name, "CoroutineHandler");
    world.Run(2, 0.02f);
    // One count on starting plus one for each of the two frames.
    EXPECT_EQ(n, 3);
    engine::Destroy(&first->gameObject());
    // The routine still runs once in this frame, taking n from 3 to 4, before its handler is
    // removed. The two frames after it add nothing.
    world.Step(0.02f);
    world.Run(2, 0.02f);
    EXPECT_EQ(n, 4);  // its routine ended with it
    engine::Ref<CoroutineHandler> second(CoroutineHandler::instance());
    EXPECT_TRUE(second);
    // The old object is gone and only the new handler's object is left.
    EXPECT_EQ(world.scene().rootCount(), 1u);
}

}  // namespace
