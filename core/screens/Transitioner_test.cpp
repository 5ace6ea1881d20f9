/*
 * Drives the screen history with fake screens that record themselves whenever they are made, so a
 * screen re-created by Back changes the history just as a first showing does. The tests then count
 * the entries in the shared static state after recording, going back and clearing. Each case makes
 * a new engine::World first and relies on the history being empty at that point.
 */
#include "core/screens/Transitioner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/World.h"

namespace Tavel::Core {
namespace {

// A history driven the way screen factories drive it: each "screen" records itself when made.
struct Screens {
    std::vector<std::string> made;
    void Show(const std::string& name, int tier = -1, bool persistent = false) {
        made.push_back(name);
        Transitioner::AddToHistory(
            [this, name, tier, persistent]() -> IModel* {
                // Going through Show again logs the name and records a new current entry. The
                // lambda holds `this`, so the Screens object must still exist whenever Back runs
                // it.
                Show(name, tier, persistent);
                return nullptr;
            },
            tier, persistent);
    }
    std::vector<int> Tiers() const {
        std::vector<int> out;
        for (const auto& e : Transitioner::state().transitions) out.push_back(e.tier);
        return out;
    }
};

TEST(Transitioner, BackRecreatesThePreviousScreenAndPushesTheCurrentOne) {
    engine::World world;
    Screens s;
    s.Show("title");
    s.Show("stage");
    s.Show("win");
    EXPECT_EQ(Transitioner::state().transitions.size(), 2u);
    ASSERT_TRUE(Transitioner::state().latestFunc);

    Transitioner::Back();  // re-creates "stage"; "win" goes onto the history
    EXPECT_EQ(s.made.back(), "stage");
    EXPECT_EQ(Transitioner::state().transitions.size(), 2u);  // title, win
    // History is now title, win with "stage" current, so this swaps the last two again and "title"
    // is not reached.
    Transitioner::Back();
    EXPECT_EQ(s.made.back(), "win");
}

TEST(Transitioner, EqualTiersReplaceEachOtherButMinusOneNeverDoes) {
    struct Case {
        int top, current;
        std::size_t afterRecording;
    };
    // With {3, 3} pushing "b" drops "a" and leaves 1 entry; with {3, 4} both stay. {-1, -1} shows
    // that two equal tiers of -1 do not count as a match.
    const Case cases[] = {{3, 3, 1}, {3, 4, 2}, {-1, -1, 2}, {-1, 3, 2}, {3, -1, 2}};
    for (const Case& c : cases) {
        engine::World world;
        Screens s;
        s.Show("a", c.top);
        s.Show("b", c.current);  // "a" is pushed
        s.Show("c");             // "b" is pushed: replaces "a" when the tiers match
        EXPECT_EQ(Transitioner::state().transitions.size(), c.afterRecording)
            << c.top << " vs " << c.current;
    }
}

TEST(Transitioner, PersistentEntriesStayAndAnEmptyHistoryDoesNothing) {
    engine::World world;
    EXPECT_EQ(Transitioner::Back(), nullptr);
    EXPECT_FALSE(Transitioner::state().latestFunc);

    int made = 0;
    Transitioner::AddToHistory(
        [&]() -> IModel* {
            ++made;
            return nullptr;
        },
        -1, true);
    // Puts the persistent entry on the history by hand. Its function does not record itself, so
    // each Back finds the same entry and the size stays 1.
    Transitioner::Update();
    for (int i = 0; i < 3; ++i) Transitioner::Back();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(Transitioner::state().transitions.size(), 1u);

    Transitioner::AddToHistory([] { return static_cast<IModel*>(nullptr); }, -1, false);
    Transitioner::Clear();
    EXPECT_TRUE(Transitioner::state().transitions.empty());
    EXPECT_TRUE(Transitioner::state().latestFunc);  // the current entry stays
}

}  // namespace
}  // namespace Tavel::Core
