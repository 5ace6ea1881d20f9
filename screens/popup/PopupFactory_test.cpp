/*
 * Opens popups from a context and checks both what they show and how they end. A popup can end by
 * a tap, by disposing its model or its view, or by destroying its object, and the tests follow
 * each way through to the model, the dispose callback and the scene. Disposal and callbacks are
 * expected at once, whereas the object goes only after a world step. Counters and logs held by the
 * test record which callbacks ran and in what order.
 */
#include "screens/popup/PopupFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ui/CommonListElement.h"
#include "engine/loop/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "screens/popup/PopupScreenCheck.h"
#include "screens/popup/PopupView.h"

namespace Project::Screens::Popup {
namespace {

using View::PopupView;

class PopupTest : public ::testing::Test {
protected:
    // The most recently opened popup.
    PopupView* Latest() {
        // Relies on the newest popup being the last root in the scene; null means none is left.
        PopupView* last = nullptr;
        for (PopupView* v : Views()) last = v;
        return last;
    }
    std::vector<PopupView*> Views() {
        std::vector<PopupView*> out;
        // Only root objects are searched, so a popup moved under another object would not be
        // found.
        for (std::size_t i = 0; i < world.scene().rootCount(); ++i)
            if (auto* v = world.scene().GetRoot(i)->GetComponent<PopupView>()) out.push_back(v);
        return out;
    }
    static bool Shown(const engine::Component* c) { return c->gameObject().activeSelf(); }
    static std::vector<engine::ui::Text*> Lines(PopupView& v) {
        std::vector<engine::ui::Text*> out;
        // Follows the container's element order, so the index of a line matches the order of the
        // SetText calls.
        for (const auto& e : v.textContainerComponent()->elements)
            out.push_back(e->GetComponent<engine::ui::Text>());
        return out;
    }
    static std::vector<Tavel::Core::UI::CommonListElement*> Buttons(PopupView& v) {
        std::vector<Tavel::Core::UI::CommonListElement*> out;
        for (const auto& e : v.buttonContainerComponent()->elements)
            out.push_back(e->GetComponent<Tavel::Core::UI::CommonListElement>());
        return out;
    }
    engine::World world;
};

TEST_F(PopupTest, AnEmptyContextOpensAnEmptyPopupThatOnlyDisposalCloses) {
    // The model is kept because nothing in this popup can be tapped; disposing it is how the test
    // closes the popup.
    auto model = PopupFactory::Instantiate(PopupContext{});
    PopupView* view = Latest();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetComponent<engine::ui::Canvas>()->sortingOrder, 91);  // layer 9
    EXPECT_FALSE(Shown(view->titleTextComponent()));
    EXPECT_FALSE(Shown(view->textContainerComponent()));
    EXPECT_FALSE(Shown(view->contentContainerComponent()));
    EXPECT_FALSE(Shown(view->closeButtonComponent()));
    EXPECT_FALSE(Shown(view->toggleComponent()));
    // The button area stays visible even with no buttons, unlike the text and content areas.
    EXPECT_TRUE(Shown(view->buttonContainerComponent()));
    EXPECT_EQ(view->buttonContainerComponent()->Count(), 0);

    // A step without any tap must leave the popup open, which shows that the later removal comes
    // from the disposal.
    world.Step(0.02f);
    ASSERT_NE(Latest(), nullptr);
    model->Dispose();
    world.Step(0.02f);
    EXPECT_EQ(Latest(), nullptr);
}

TEST_F(PopupTest, TitleAndLinesTakeOnlyTheStylesThatWereSet) {
    PopupContext context;
    context
        .SetTitle(TextData("Well done")
                      .SetColor({0.1f, 0.2f, 0.3f, 1})
                      .SetSize(120)
                      .SetAnchor(engine::TextAnchor::LowerRight))
        .SetText("plain")
        .SetText(TextData("styled")
                     .SetColor({0.5f, 0, 0, 1})
                     .SetSize(64)
                     .SetAnchor(engine::TextAnchor::UpperRight));
    PopupFactory::Instantiate(context);
    PopupView& view = *Latest();

    engine::ui::Text& title = *view.titleTextComponent();
    EXPECT_TRUE(Shown(&title));
    EXPECT_EQ(title.text, "Well done");
    EXPECT_EQ(title.color, engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(title.fontSize, 120);
    EXPECT_EQ(title.alignment, engine::TextAnchor::MiddleCenter);  // the asset's alignment

    EXPECT_TRUE(Shown(view.textContainerComponent()));
    const auto lines = Lines(view);
    ASSERT_EQ(lines.size(), 2u);
    // The template's own look, except the alignment, which always follows the line.
    const auto& templ =
        *view.textContainerComponent()->prefabs[0]->GetComponent<engine::ui::Text>();
    EXPECT_EQ(lines[0]->text, "plain");
    EXPECT_EQ(lines[0]->fontSize, templ.fontSize);
    EXPECT_EQ(lines[0]->color, templ.color);
    // This line asked for no anchor, so MiddleLeft is what it carried by itself.
    EXPECT_EQ(lines[0]->alignment, engine::TextAnchor::MiddleLeft);
    EXPECT_EQ(lines[1]->text, "styled");
    EXPECT_EQ(lines[1]->fontSize, 64);
    EXPECT_EQ(lines[1]->color, engine::Color(0.5f, 0, 0, 1));
    EXPECT_EQ(lines[1]->alignment, engine::TextAnchor::UpperRight);
}

TEST_F(PopupTest, AnEmptyTitleStaysHidden) {
    PopupFactory::Instantiate(PopupContext().SetTitle(""));
    EXPECT_FALSE(Shown(Latest()->titleTextComponent()));
}

TEST_F(PopupTest, ASimpleNotificationClosesOnItsButtonAfterTheDisposeCallback) {
    int callbacks = 0;
    bool viewAliveInCallback = false;
    PopupContext context;
    context.SetSimpleNotification("Note", "Saved.", "OK");
    // The callback refers to locals, so the popup has to close before the test body ends; the
    // world belongs to the fixture and outlives them.
    context.SetDisposeCallback([&] {
        ++callbacks;
        PopupView* v = Latest();
        // Records that the callback comes before the view is disposed or marked for destruction,
        // so a callback can still reach the popup.
        viewAliveInCallback = v && !v->disposed() && !v->IsDestroyPending();
    });
    // Icons and content records are carried but do not change what is shown.
    context.buttons[0].SetIconKey("star");
    context.SetContent(ContentData{});
    PopupFactory::Instantiate(context);
    PopupView& view = *Latest();

    EXPECT_EQ(view.titleTextComponent()->text, "Note");
    ASSERT_EQ(Lines(view).size(), 1u);
    EXPECT_EQ(Lines(view)[0]->text, "Saved.");
    ASSERT_EQ(Buttons(view).size(), 1u);
    EXPECT_EQ(Buttons(view)[0]->text()->text, "OK");
    EXPECT_FALSE(Shown(view.contentContainerComponent()));

    // The tap makes the factory's subscription dispose the model, which runs the callback and then
    // closes the view through the presenter.
    Buttons(view)[0]->button()->Click();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(viewAliveInCallback);
    EXPECT_TRUE(view.disposed());
    world.Step(0.02f);
    EXPECT_EQ(Latest(), nullptr);
    // Removing the object disposes the presenter once more, yet the callback must not run a second
    // time.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(PopupTest, EachButtonRunsItsOwnActionBeforeTheTapIsReported) {
    std::vector<std::string> log;
    PopupContext context;
    context.SetButton(ButtonData([&] { log.push_back("yes"); }).SetTitle("Yes"))
        .SetButton(ButtonData().SetTitle("No"))
        .SetCloseButton([&] { log.push_back("close"); });
    auto model = PopupFactory::Instantiate(context);
    PopupView& view = *Latest();
    // Listens beside the factory's own subscription, which closes the popup on the same signal.
    engine::Subscription tapped = view.ButtonTapped().Subscribe([&] { log.push_back("tapped"); });
    ASSERT_EQ(Buttons(view).size(), 2u);
    EXPECT_EQ(Buttons(view)[0]->text()->text, "Yes");
    EXPECT_EQ(Buttons(view)[1]->text()->text, "No");
    EXPECT_TRUE(Shown(view.closeButtonComponent()));

    Buttons(view)[0]->button()->Click();
    // The action has to come first, since the tap report is what closes the popup.
    EXPECT_EQ(log, (std::vector<std::string>{"yes", "tapped"}));
    EXPECT_TRUE(view.disposed());

    // A button without an action, and the close button, each close their own popup.
    for (int which : {1, 2}) {
        log.clear();
        // Opening a popup only reads the context, so the same one can describe several popups.
        auto other = PopupFactory::Instantiate(context);
        PopupView& v = *Latest();
        // The first popup is disposed but no step has removed it yet, so this makes sure that
        // Latest picked the new one.
        ASSERT_NE(&v, &view);
        if (which == 1)
            Buttons(v)[1]->button()->Click();
        else
            v.closeButtonComponent()->Click();
        // The tapped listener belongs to the first popup, so a button without an action leaves the
        // log empty here.
        EXPECT_EQ(log, which == 1 ? std::vector<std::string>{} : std::vector<std::string>{"close"});
        EXPECT_TRUE(v.disposed());
    }
}

TEST_F(PopupTest, DisposingTheModelFromOutsideRunsOnlyTheDisposeCallback) {
    int actions = 0, callbacks = 0;
    PopupContext context;
    context.SetButton(ButtonData([&] { ++actions; }).SetTitle("Go"))
        .SetCloseButton([&] { ++actions; })
        .SetDisposeCallback([&] { ++callbacks; });
    auto model = PopupFactory::Instantiate(context);
    PopupView* view = Latest();
    model->Dispose();
    // A second disposal must change nothing, which the callback count of 1 confirms.
    model->Dispose();
    EXPECT_EQ(callbacks, 1);
    // Neither the button's action nor the close action runs, as no tap took place.
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(view->disposed());

    // Disposing the view instead ends the model too.
    auto second = PopupFactory::Instantiate(context);
    int ended = 0;
    second->OnDispose().Subscribe([&] { ++ended; });
    // Works in the opposite direction: the view ends first and must take the model with it,
    // without waiting for a step.
    Latest()->Dispose();
    // The counter is shared by both popups, so 2 means one call for each.
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(ended, 1);
}

TEST_F(PopupTest, APopupWhoseObjectIsDestroyedOtherwiseStillEndsItsModel) {
    int callbacks = 0;
    // The temporary context is gone after this statement; the callback still works because the
    // factory copied it into its subscription.
    auto model = PopupFactory::Instantiate(PopupContext().SetDisposeCallback([&] { ++callbacks; }));
    int ended = 0;
    model->OnDispose().Subscribe([&] { ++ended; });
    // Watches the model without keeping it alive, so that its release can be observed.
    std::weak_ptr<Tavel::Core::IModel> weak = model;
    model.reset();  // the caller lets go: the popup's object keeps it
    world.Step(0.02f);
    EXPECT_FALSE(weak.expired());
    // Destroys the object directly, without calling Dispose on view or model, as a scene change
    // might.
    engine::Destroy(&Latest()->gameObject());
    world.Step(0.02f);
    EXPECT_EQ(Latest(), nullptr);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(weak.expired());  // released with the object, not kept by the presenter
}

TEST_F(PopupTest, TheToggleShowsItsLabelAndReportsOnlyTheUsersSwitching) {
    PopupContext context;
    // SetToggle returns the property and not the context, so it cannot sit in the middle of a
    // chain.
    auto property = context.SetToggle("Don't ask again", true);
    std::vector<bool> seen;
    // Subscribed before the popup opens, so a change raised while the initial state is applied
    // would show up in the list.
    engine::Subscription changes =
        property->Changes().Subscribe([&](const bool& v) { seen.push_back(v); });
    PopupFactory::Instantiate(context);
    PopupView& view = *Latest();

    engine::ui::Toggle& toggle = *view.toggleComponent();
    EXPECT_TRUE(Shown(&toggle));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(toggle.GetComponentInChildren<engine::ui::Text>(true)->text, "Don't ask again");
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(property->Value());

    engine::ui::PointerEventData tap;
    // Starting from on, the first tap gives false and the second gives true, hence the expected
    // pair.
    toggle.OnPointerClick(tap);
    EXPECT_FALSE(property->Value());
    toggle.OnPointerClick(tap);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // The link ends with the popup.
    view.Dispose();
    world.Step(0.02f);
    EXPECT_EQ(Latest(), nullptr);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PopupTest, ContentViewsNeedALayoutElementAndMoveIntoTheContentArea) {
    engine::GameObject* good = engine::GameObject::Create("Good");
    good->AddComponent<engine::ui::RectTransform>();
    good->AddComponent<engine::ui::LayoutElement>();
    auto* goodImage = good->AddComponent<engine::ui::Image>();
    // Starts inactive so that the check below proves that embedding a view also activates it.
    good->SetActive(false);
    // Any component can stand for its object: the image is passed, and the LayoutElement is looked
    // up on the object it sits on.
    PopupFactory::Instantiate(PopupContext().SetView(*goodImage));
    PopupView& view = *Latest();
    EXPECT_TRUE(Shown(view.contentContainerComponent()));
    EXPECT_EQ(good->parent(), &view.contentContainerComponent()->gameObject());
    EXPECT_TRUE(good->activeSelf());

    engine::GameObject* bad = engine::GameObject::Create("Bad");
    bad->AddComponent<engine::ui::RectTransform>();
    // Built like the good object except for the LayoutElement, which makes that the only cause of
    // the exception.
    auto* badImage = bad->AddComponent<engine::ui::Image>();
    int callbacks = 0;
    PopupContext context;
    // Texts are applied before content views are checked, so this line tells how far the popup
    // got.
    context.SetText("before").SetView(*badImage).SetDisposeCallback([&] { ++callbacks; });
    try {
        PopupFactory::Instantiate(context);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Content needs LayoutElement.");
    }
    // The half-built popup exists with its texts but nothing ties a model to it.
    ASSERT_EQ(Views().size(), 2u);
    EXPECT_EQ(Lines(*Latest())[0]->text, "before");
    // The model was local to the failed call and went with it; this shows that its release does
    // not count as a disposal.
    EXPECT_EQ(callbacks, 0);
}

TEST_F(PopupTest, ThePreviewAsksOneQuestionWithOneButton) {
    Check::Screens::Popup::PopupScreenCheck::Check();
    PopupView& view = *Latest();
    ASSERT_EQ(Lines(view).size(), 1u);
    EXPECT_EQ(Lines(view)[0]->text, "Is this OK?");
    ASSERT_EQ(Buttons(view).size(), 1u);
    EXPECT_EQ(Buttons(view)[0]->text()->text, "Title");
    // The preview sets no title, so the title text must stay hidden.
    EXPECT_FALSE(Shown(view.titleTextComponent()));
    Buttons(view)[0]->button()->Click();
    EXPECT_TRUE(view.disposed());
}

}  // namespace
}  // namespace Project::Screens::Popup
