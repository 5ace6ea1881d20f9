#include "core/screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/model-view/AbstractModel.h"
#include "engine/loop/World.h"

namespace Tavel::Core {
namespace {

struct Log {
    std::vector<std::string> events;
};

class TestModel final : public AbstractModel {};

// A factory whose screens are plain models; it notes every show and dispose.
class Factory final : public IScreenFactory {
public:
    Factory(std::string name, bool history, Log& log)
        : name_(std::move(name)), history_(history), log_(log) {}
    bool History() const override { return history_; }
    IModel* Instantiate() override {
        log_.events.push_back("show " + name_);
        auto model = std::make_shared<TestModel>();
        // The callback uses this factory, so the factory must still exist when the screen is
        // disposed; the manager's currentFactory_ holds it until then.
        model->OnDispose().Subscribe([this] { log_.events.push_back("dispose " + name_); });
        // The manager keeps only a raw pointer to the model, so the factory must own it or it
        // would die on return.
        models_.push_back(model);
        return model.get();
    }

private:
    std::string name_;
    bool history_;
    Log& log_;
    std::vector<std::shared_ptr<TestModel>> models_;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<Factory> Make(const char* name, bool history = true) {
        return std::make_shared<Factory>(name, history, log);
    }
    engine::World world;
    Log log;
};

TEST_F(ScreenManagerTest, EveryShowDisposesThePreviousScreenFirst) {
    auto& m = ScreenManager::Instance();
    EXPECT_EQ(&m, &ScreenManager::Instance());
    m.Reset(Make("a"));
    m.Transit(Make("b"), false);
    // Pops b, disposes its screen and has a build a new one, so "show a" appears twice.
    m.Back();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"show a", "dispose a", "show b", "dispose b", "show a"}));
    EXPECT_EQ(m.factories().size(), 1u);
}

TEST_F(ScreenManagerTest, TransitAndReplaceOnTheHistory) {
    auto& m = ScreenManager::Instance();
    auto a = Make("a");
    m.Transit(a, true);  // replace on an empty history: nothing to pop
    ASSERT_EQ(m.factories().size(), 1u);
    m.Replace(Make("b"));
    // The entry for a was popped and b pushed, so the size stays 1.
    ASSERT_EQ(m.factories().size(), 1u);
    EXPECT_NE(m.factories()[0], a);

    // A screen kept out of the history: Back does not pop, and shows the top again.
    m.Transit(Make("popup", false), false);
    EXPECT_EQ(m.factories().size(), 1u);
    log.events.clear();
    m.Back();
    EXPECT_EQ(log.events, (std::vector<std::string>{"dispose popup", "show b"}));
}

TEST_F(ScreenManagerTest, QueueRootAndReload) {
    auto& m = ScreenManager::Instance();
    EXPECT_THROW(m.Dequeue(), std::out_of_range);
    EXPECT_THROW(m.Root(), std::out_of_range);
    EXPECT_THROW(m.Reload(), std::out_of_range);
    EXPECT_THROW(m.Back(), std::logic_error);

    auto a = Make("a"), b = Make("b"), c = Make("c");
    m.Transit(a, false);
    m.Transit(b, false);
    m.Enque(c);
    // Dequeue removes c without showing it, so b is still the current screen and the Reload below
    // disposes b.
    EXPECT_EQ(m.Dequeue(), c);
    EXPECT_EQ(m.Dequeue(), b);  // nothing queued: the top, kept
    EXPECT_EQ(m.factories().size(), 2u);

    log.events.clear();
    m.Reload();
    EXPECT_EQ(log.events, (std::vector<std::string>{"dispose b", "show b"}));
    // Drops b from the history and shows a, which makes a the current factory and its model the
    // current one.
    m.Root();
    EXPECT_EQ(m.factories().size(), 1u);
    EXPECT_EQ(m.currentFactory(), a);
    ASSERT_NE(m.currentModel(), nullptr);
    m.currentModel()->Dispose();  // disposed from outside: the next show does not repeat it
    log.events.clear();
    m.Reload();
    EXPECT_EQ(log.events, (std::vector<std::string>{"show a"}));
}

}  // namespace
}  // namespace Tavel::Core
