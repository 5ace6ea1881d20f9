/*
 * Checks the container on prefabs written as JSON to a temporary directory and loaded through the
 * asset system, so field reading and waking are exercised along with the list itself. Each test
 * instantiates a prefab, adds or clears elements, and then inspects the children that remain in
 * the scene. Clear's destruction is deferred, so a frame has to be stepped before the children are
 * counted.
 */
#include "core/ui/CommonContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/ui/CommonListElement.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"

namespace Tavel::Core::UI {
namespace {

// A list template: a header kept by Clear, an empty-list message, and templates (two named
// "Dup", a plain text item, and a button element with its label).
constexpr const char* kList = R"({
  "name": "List",
  "components": [
    {"type": "RectTransform"},
    {"type": "CommonContainer", "prefabs": ["TextItem", "ButtonItem", "Dup", "Dup2"],
     "persistentContents": ["Header"], "emptyMessage": "Empty"}
  ],
  "children": [
    {"name": "Header", "components": [{"type": "RectTransform"}]},
    {"name": "Empty", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Nothing"}]},
    {"name": "TextItem", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "ButtonItem",
     "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                    {"type": "CommonListElement", "id": 7, "buttons": ["ButtonItem"],
                     "texts": ["ButtonItem/Label"]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Dup", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "first"}]},
    {"name": "Dup2", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "second"}]},
    {"name": "Bare", "components": [{"type": "RectTransform"}]}
  ]
})";

// A container without a "prefabs" field, to show that the template list may be left out. "Old" is
// an ordinary child that nothing protects from Clear.
constexpr const char* kNoTemplates = R"({
  "name": "Plain",
  "components": [{"type": "RectTransform"}, {"type": "CommonContainer", "emptyMessage": "Empty"}],
  "children": [{"name": "Empty", "components": [{"type": "RectTransform"}]},
               {"name": "Old", "components": [{"type": "RectTransform"}]}]
})";

// The random number in the directory name keeps test runs that overlap from writing to or deleting
// each other's files. The roots are set in the constructor, before any test body can load a
// prefab.
class CommonContainerTest : public ::testing::Test {
protected:
    CommonContainerTest() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("flexrun-list-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "Prefabs");
        std::ofstream(dir / "Prefabs/List.prefab.json") << kList;
        std::ofstream(dir / "Prefabs/Plain.prefab.json") << kNoTemplates;
        engine::Assets::SetRoots({dir});
    }
    ~CommonContainerTest() override { std::filesystem::remove_all(dir); }

    // The container comes back already awake, so its templates are hidden by the time a test looks
    // at them.
    CommonContainer* Make(const char* path) {
        auto prefab = engine::Assets::Load<engine::Prefab>(path);
        return engine::Instantiate<CommonContainer>(*prefab);
    }
    // Returns null when no child has that name, so a test that dereferences the result relies on
    // the prefab having it.
    static engine::GameObject* Child(CommonContainer& c, const char* name) {
        return c.transform().Find(name) ? &c.transform().Find(name)->gameObject() : nullptr;
    }

    engine::World world;
    std::filesystem::path dir;
};

TEST_F(CommonContainerTest, TemplatesAreHiddenAndCopiesJoinTheListShownAndCounted) {
    CommonContainer* list = Make("Prefabs/List");
    engine::GameObject* empty = Child(*list, "Empty");
    EXPECT_FALSE(Child(*list, "TextItem")->activeSelf());
    EXPECT_FALSE(Child(*list, "ButtonItem")->activeSelf());

    // Indexes follow the "prefabs" array of the asset: 0 is TextItem and 1 is ButtonItem.
    engine::GameObject* a = list->InstantiateElement(0);
    engine::GameObject* b = list->InstantiateElement(1);
    engine::GameObject* c = list->InstantiateByName("Dup");
    EXPECT_EQ(list->Count(), 3);
    EXPECT_FALSE(empty->activeSelf());
    for (engine::GameObject* e : {a, b, c}) {
        EXPECT_EQ(e->parent(), &list->gameObject());
        // Checks the whole parent chain as well as the copy's own flag, which it would have
        // inherited as hidden from its template.
        EXPECT_TRUE(e->activeInHierarchy());
    }
    ASSERT_EQ(list->elements.size(), 3u);
    // `elements` keeps creation order, so the second copy made sits at index 1.
    EXPECT_EQ(list->elements[1].get(), b);
    // The element's parts point into the copy, not the template.
    auto* element = b->GetComponent<CommonListElement>();
    EXPECT_EQ(element->id, 7);
    EXPECT_EQ(&element->button()->gameObject(), b);
    EXPECT_EQ(element->text()->gameObject().parent(), b);
    // ButtonItem does carry an Image component, but its asset lists none under "images". The
    // accessors read those arrays and do not search the object, so this one throws.
    EXPECT_THROW(element->image(), std::out_of_range);
    // With two templates of one name, the first in template order is used.
    EXPECT_EQ(c->GetComponent<engine::ui::Text>()->text, "first");
}

TEST_F(CommonContainerTest, ClearKeepsTemplatesMessageAndPersistentContentsAndDestroysTheRest) {
    CommonContainer* list = Make("Prefabs/List");
    list->InstantiateElement(0);
    list->InstantiateElement(2);
    // Named like a kept child: Clear compares objects, so this one still goes.
    engine::GameObject* outsider = engine::GameObject::Create("Header");
    auto* view = outsider->AddComponent<engine::ui::Text>();
    list->Add(*view);  // a caller's content view
    // The outsider counts although `elements` holds just the two copies: Count follows Add, not
    // the length of that list.
    EXPECT_EQ(list->Count(), 3);

    list->Clear();
    world.Step(0.02f);  // destruction is deferred to the end of the frame
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(list->elements.empty());
    EXPECT_TRUE(Child(*list, "Empty")->activeSelf());
    // The names are compared in child order, so this also checks that Clear leaves the kept
    // children in their places.
    std::vector<std::string> left;
    for (std::size_t i = 0; i < list->gameObject().childCount(); ++i)
        left.push_back(list->gameObject().GetChild(i)->name);
    // The plain child "Bare" and every element went; the outsider "Header" too.
    EXPECT_EQ(left, (std::vector<std::string>{"Header", "Empty", "TextItem", "ButtonItem", "Dup",
                                              "Dup2"}));
}

TEST_F(CommonContainerTest, NamesAreExactAndMissingOnesFailWithoutCreating) {
    CommonContainer* list = Make("Prefabs/List");
    EXPECT_TRUE(list->HasKey("TextItem"));
    EXPECT_FALSE(list->HasKey("textitem"));
    EXPECT_FALSE(list->HasKey("Text"));
    // Taken before the failing calls, so the comparison at the end would reveal a copy left behind
    // by either of them.
    const std::size_t before = list->gameObject().childCount();
    // Written as try and catch because the exact message is checked, not just the exception type.
    try {
        list->InstantiateByName("Missing");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Missing could not be found");
    }
    // The asset has four templates, so valid indexes run from 0 to 3.
    EXPECT_THROW(list->InstantiateElement(9), std::out_of_range);
    EXPECT_EQ(list->gameObject().childCount(), before);
    EXPECT_EQ(list->Count(), 0);
}

// With no templates and no persistent contents, emptyMessage is the one child exempt from Clear,
// and it has to be left visible.
TEST_F(CommonContainerTest, WithoutTemplatesClearKeepsOnlyTheMessage) {
    CommonContainer* list = Make("Prefabs/Plain");
    list->Clear();
    world.Step(0.02f);
    ASSERT_EQ(list->gameObject().childCount(), 1u);
    EXPECT_EQ(list->gameObject().GetChild(0)->name, "Empty");
    EXPECT_TRUE(list->gameObject().GetChild(0)->activeSelf());
}

}  // namespace
}  // namespace Tavel::Core::UI
