/*
 * Checks how JSON templates and data assets are loaded, copied into a scene and refused when
 * malformed. The registrars bind type names to field readers during static initialization, so
 * documents can name Probe, Counter, TestData and TestRoster by the time a test runs. The fixture
 * owns a World and points Assets at testdata; most of the work is then loading the Gate template,
 * copying it with Instantiate and comparing the copy with the authored values. Component callbacks
 * append to an event log, which tests clear before the step whose callbacks they compare. Overlay,
 * error and cycle tests write their own documents into a scratch folder and put it first among the
 * roots.
 */
#include "engine/assets/Prefab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/Scene.h"

// Types the tests register, as game code registers its own.
enum class Group { None = 0, Arm = 1, Chest = 2 };

struct TestData {
    std::string gateName;
    Group group = Group::None;
    // Must stay 10: the folder-listing test expects this value from a document that leaves the key
    // out.
    int value = 10;
};
template <>
struct engine::AssetTraits<TestData> : engine::DataAssetTraits<TestData> {};

namespace engine {
namespace {

// A record nested in Probe's levels. A key missing from the JSON keeps the initializer here, so an
// element without "color" stays white.
struct Level {
    int points = 0;
    Color color = Color::white();
    std::string name;
};
// Gives FieldReader the keys of one Level when it reads a vector of them. Errors inside carry the
// element's position, as in 'levels[1].points'.
void ReadFields(Level& l, FieldReader& r) {
    r.Read("points", l.points).Read("color", l.color).Read("name", l.name);
}

// What the components saw, per World.
struct EventLog {
    std::vector<std::string> events;
};
void Note(const std::string& e) {
    ProcessState::Current().Get<EventLog>().events.push_back(e);
}
// Returns a reference so that a test can clear the log in place after its setup, leaving just the
// callbacks of the action it checks.
std::vector<std::string>& Events() {
    return ProcessState::Current().Get<EventLog>().events;
}

// Carries one field for each kind of value the tests read: plain values, an enum, vectors and a
// colour, a list of records, four forms of reference into an object tree and a shared data asset.
// A new field also needs a Read call in probeReg, or its key is refused as unknown.
struct Probe : Component {
    int value = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Group group = Group::None;
    glm::vec3 offset{0.0f};
    Color tint;
    glm::quat turn{1, 0, 0, 0};
    std::vector<Level> levels;
    GameObject* target = nullptr;
    Ref<GameObject> targetRef;
    Probe* partner = nullptr;
    Transform* anchor = nullptr;
    std::shared_ptr<TestData> data;
    std::vector<int> numbers;

    // Logs the partner's value and not just whether the pointer is set, which shows that the other
    // component's fields were filled as well. With Gate at 7 and Body at 3, the root logs
    // partner=3 and Body logs partner=7.
    void Awake() override {
        // Fields and references are set before any creation callback of the copy runs.
        Note("Awake " + gameObject().name + " value=" + std::to_string(value) +
             " partner=" + (partner ? std::to_string(partner->value) : "none"));
    }
    void OnEnable() override { Note("OnEnable " + gameObject().name); }
    void Start() override { Note("Start " + gameObject().name); }
    void Update() override { Note("Update " + gameObject().name); }
};

// Has no fields and is authored disabled in Gate, which separates the two callbacks: Awake is
// expected in the log, OnEnable is not.
struct Counter : Component {
    void Awake() override { Note("Awake Counter"); }
    void OnEnable() override { Note("OnEnable Counter"); }
};

// A data asset has no object tree of its own, so these pointers lead to components on the
// prototypes of other templates.
struct TestRoster {
    std::vector<Probe*> characters;
};
// The first argument is the "type" string used in the documents, and the strings in the reader are
// the accepted keys. A key that no Read call asks for is an error, as the misspelt 'valeu' case
// shows.
ComponentRegistrar<Probe> probeReg("Probe", [](Probe& c, FieldReader& r) {
    r.Read("value", c.value).Read("speed", c.speed).Read("flag", c.flag).Read("label", c.label);
    r.Read("group", c.group).Read("offset", c.offset).Read("tint", c.tint).Read("turn", c.turn);
    r.Read("levels", c.levels).Read("target", c.target).Read("targetRef", c.targetRef);
    r.Read("partner", c.partner).Read("anchor", c.anchor).Read("data", c.data);
    r.Read("numbers", c.numbers);
});
ComponentRegistrar<Counter> counterReg("Counter");
// The order matters to the tests: the message for an unknown name lists the choices as "None, Arm,
// Chest".
EnumRegistrar<Group> groupNames({{"None", Group::None},
                                 {"Arm", Group::Arm},
                                 {"Chest", Group::Chest}});
DataAssetRegistrar<TestData> dataReg("TestData", [](TestData& d, FieldReader& r) {
    r.Read("gateName", d.gateName).Read("group", d.group).Read("value", d.value);
});
// Elements are written as {"prefab": path}. A bare object name such as "Body" is refused, which
// the last of the bad cases checks.
DataAssetRegistrar<TestRoster> rosterReg("TestRoster", [](TestRoster& d, FieldReader& r) {
    r.Read("characters", d.characters);
});

}  // namespace
}  // namespace engine

template <>
struct engine::AssetTraits<engine::TestRoster> : engine::DataAssetTraits<engine::TestRoster> {};

namespace engine {
namespace {

// Derived from the path of this source, so the documents beside it are used directly and need not
// be copied next to the test binary.
const std::filesystem::path kTestData = std::filesystem::path(__FILE__).parent_path() / "testdata";

// A scratch asset folder, removed afterwards.
struct TempRoot {
    std::filesystem::path dir;
    TempRoot() {
        // The random suffix keeps test processes that run at the same time from writing into, or
        // deleting, each other's folder.
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("flexrun-assets-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~TempRoot() { std::filesystem::remove_all(dir); }
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = dir / relative;
        // An ofstream doesn't create missing folders, so they are made first. The stream is a
        // temporary and closes at the end of its statement, so the text is on disk before Assets
        // looks for it.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

// GoogleTest builds a new fixture for each test, so each starts with its own World. The member is
// constructed before SetUp runs, and that order is needed: a new World starts with default roots,
// which SetUp then replaces.
struct PrefabTest : ::testing::Test {
    World world;
    void SetUp() override { Assets::SetRoots({kTestData}); }
    // The path is relative to a root and leaves out the ".prefab.json" suffix. In
    // Instantiate(*Gate()) the returned pointer lives until the end of the full expression, long
    // enough for the copy to be made.
    std::shared_ptr<Prefab> Gate() { return Assets::Load<Prefab>("Prefabs/Test/Gate"); }
};

TEST_F(PrefabTest, CopyHasAuthoredTreeFieldsAndReferencesIntoItself) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // Without a third argument the authored position is taken as local to the parent: (1, 2, 3)
    // under a parent at (10, 0, 0) gives the world position (11, 2, 3).
    GameObject* gate = Instantiate(*Gate(), parent);

    ASSERT_EQ(gate->parent(), parent);
    EXPECT_EQ(gate->name, "Gate");
    EXPECT_EQ(gate->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(gate->transform().position(), glm::vec3(11, 2, 3));
    // Angles are compared with a tolerance because they are converted back from a quaternion.
    EXPECT_NEAR(gate->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(gate->transform().localScale(), glm::vec3(2));
    ASSERT_EQ(gate->childCount(), 2u);
    GameObject* body = gate->GetChild(0);
    GameObject* label = body->GetChild(0);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(label->tag, "Label");
    EXPECT_EQ(label->layer, 5);
    EXPECT_EQ(gate->GetChild(1)->transform().localPosition(), glm::vec3(0, 0, 1));

    auto* probe = gate->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->value, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "gate");
    EXPECT_EQ(probe->group, Group::Chest);
    EXPECT_EQ(probe->offset, glm::vec3(0, 1, 0));
    EXPECT_EQ(probe->tint, Color::FromBytes(255, 128, 0));
    EXPECT_NEAR(EulerFromQuat(probe->turn).y, 180.0f, 1e-3f);
    ASSERT_EQ(probe->levels.size(), 2u);
    EXPECT_EQ(probe->levels[0].points, 10);
    EXPECT_EQ(probe->levels[0].color, Color(1, 0, 0));
    EXPECT_EQ(probe->levels[1].name, "high");
    EXPECT_EQ(probe->levels[1].color, Color::white());  // not written: the constructor's value
    EXPECT_EQ(probe->numbers, (std::vector<int>{1, 2, 3}));
    // References point into this copy, not into the template's prototype.
    EXPECT_EQ(probe->target, label);
    // A Ref is resolved through get() and must give the same object a raw pointer would, here the
    // second child of this copy.
    EXPECT_EQ(probe->targetRef.get(), gate->GetChild(1));
    EXPECT_EQ(probe->partner, body->GetComponent<Probe>());
    // The anchor names the object that holds the Probe itself, so a reference back to the root
    // must resolve too.
    EXPECT_EQ(probe->anchor, &gate->transform());
    EXPECT_EQ(body->GetComponent<Probe>()->partner, probe);
    ASSERT_NE(probe->data, nullptr);
    // Compares the pointers, not the contents: the field and a later Load must share one instance.
    EXPECT_EQ(probe->data, Assets::Load<TestData>("Data/Gates/ArmPlus"));  // cached, shared
    EXPECT_EQ(probe->data->group, Group::Arm);
    EXPECT_FALSE(gate->GetComponent<Counter>()->enabled());

    // A second copy is a fresh tree.
    GameObject* other = Instantiate(*Gate());
    EXPECT_NE(other, gate);
    // Follows the reference inside the second copy, which would fail if it still led to the first
    // copy's Label.
    EXPECT_EQ(other->GetComponent<Probe>()->target, other->GetChild(0)->GetChild(0));
}

TEST_F(PrefabTest, CallbacksRunAfterEveryFieldOfTheCopyIsSetThenStartBeforeUpdate) {
    Events().clear();
    // With no parent the copy becomes an active root, so its creation callbacks have all run by
    // the time Instantiate returns.
    Instantiate(*Gate());
    // Awake of the root already sees its partner's value, set later in document order; the
    // inactive Label and the disabled Counter get no OnEnable (Counter still wakes).
    EXPECT_THAT(Events(), ::testing::ElementsAre("Awake Gate value=7 partner=3", "OnEnable Gate",
                                                 "Awake Counter", "Awake Body value=3 partner=7",
                                                 "OnEnable Body"));
    Events().clear();
    // Start waits for the first Step after creation, and both Starts come before either Update.
    world.Step(0.02f);
    EXPECT_THAT(Events(),
                ::testing::ElementsAre("Start Gate", "Start Body", "Update Gate", "Update Body"));
}

TEST_F(PrefabTest, InactiveParentOrInactiveRootDefersCallbacks) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    Events().clear();
    // The parent is inactive in the hierarchy, so the copy is complete but none of its callbacks
    // may run yet.
    GameObject* gate = Instantiate(*Gate(), hidden);
    EXPECT_TRUE(Events().empty());
    // The copy's own flag stays as authored; it is inactive only through its parent. Activating
    // the parent is therefore enough to release the waiting callbacks.
    EXPECT_TRUE(gate->activeSelf());
    hidden->SetActive(true);
    EXPECT_EQ(Events().front(), "Awake Gate value=7 partner=3");
}

// Creating by path: the typed copy, or an error naming the template and leaving nothing behind.
TEST_F(PrefabTest, InstantiateTemplateNamesTheTemplateWhenItOrItsRootComponentIsMissing) {
    // This call succeeds and leaves a copy in the scene, so the roots are counted after it. The
    // count must be the same after the two failing calls below.
    EXPECT_NE(InstantiateTemplate<Probe>("Prefabs/Test/Gate"), nullptr);
    const std::size_t roots = world.scene().rootCount();
    // A component that no template contains, so asking for it on an existing template reaches the
    // error for a missing root component.
    struct Absent : Component {};
    // Runs the callable and returns the text of its AssetError, or "no error" if it returns
    // normally, so one comparison covers both outcomes. Another kind of exception passes through
    // and fails the test.
    const auto message = [](auto&& create) {
        try {
            create();
        } catch (const AssetError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { InstantiateTemplate("Prefabs/Test/Missing"); }),
              "Prefabs/Test/Missing doesn't exist");
    EXPECT_EQ(message([] { InstantiateTemplate<Absent>("Prefabs/Test/Gate"); }),
              "Prefabs/Test/Gate has no Absent on its root");
    EXPECT_EQ(world.scene().rootCount(), roots);
}

TEST_F(PrefabTest, WorldPositionStaysTakesAuthoredPlacementAsWorld) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // The last argument makes the authored (1, 2, 3) a world position. With the parent at x = 10
    // the copy's local x has to become -9, where the default would have given a world x of 11.
    GameObject* gate = Instantiate(*Gate(), parent, true);
    EXPECT_EQ(gate->parent(), parent);
    const glm::vec3 p = gate->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
}

TEST_F(PrefabTest, PrototypeIsReadableOutsideTheSceneAndNeverRuns) {
    Events().clear();
    auto prefab = Gate();
    Probe* proto = prefab->GetComponent<Probe>();
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->value, 7);
    EXPECT_EQ(proto->partner->value, 3);
    // The same root is active once it is copied, so it is the prototype's place outside the scene
    // that keeps it inactive.
    EXPECT_FALSE(proto->gameObject().activeInHierarchy());
    EXPECT_EQ(world.scene().rootCount(), 0u);
    EXPECT_EQ(world.scene().FindObjectOfType<Probe>(true), nullptr);
    EXPECT_TRUE(Events().empty());
    // Stepping the World must not reach the prototype either, so the log stays empty.
    world.Step(0.02f);
    EXPECT_TRUE(Events().empty());

    // Loading a component type gives the template root's component on the prototype.
    std::shared_ptr<Probe> loaded = Assets::Load<Probe>("Prefabs/Test/Gate");
    EXPECT_EQ(loaded.get(), proto);
    EXPECT_EQ(Assets::Load<Counter>("Prefabs/Test/Gate").get(), prefab->GetComponent<Counter>());
    // Body carries a Probe as well, but only the component on a template's root counts, hence one
    // result.
    EXPECT_EQ(Assets::LoadAll<Probe>("Prefabs").size(), 1u);

    // Copying the prototype's component copies the template and returns the copy's component.
    Probe* copy = Instantiate(*proto);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, proto);
    EXPECT_TRUE(copy->gameObject().activeInHierarchy());
    // The partner must be the copied Body's Probe; a plain member-wise copy of the component would
    // have left it pointing into the prototype.
    EXPECT_EQ(copy->partner, copy->gameObject().GetChild(0)->GetComponent<Probe>());
    EXPECT_EQ(world.scene().rootCount(), 1u);
}

TEST_F(PrefabTest, DataAssetsReferToOtherTemplatesPrototypes) {
    auto roster = Assets::Load<TestRoster>("Data/Roster");
    ASSERT_NE(roster, nullptr);
    // Loaded after the roster on purpose: the roster has already brought the template in, and this
    // call must return that same one for the pointers to match.
    auto prefab = Gate();
    ASSERT_EQ(roster->characters.size(), 2u);
    EXPECT_EQ(roster->characters[0], prefab->GetComponent<Probe>());
    // The second entry reaches a component on a child, so a reference from a data asset isn't
    // limited to the template's root.
    EXPECT_EQ(roster->characters[1]->value, 3);
    EXPECT_EQ(roster->characters[1]->gameObject().name, "Body");
}

TEST_F(PrefabTest, CopyingAnObjectOfACopyRebuildsItsSubtreeWithItsCurrentState) {
    GameObject* gate = Instantiate(*Gate());
    GameObject* body = gate->GetChild(0);
    // The active flag and the transform are changed on the live object, and the copy must take
    // both over. Component fields are rebuilt from the template instead, which is why the copy's
    // value is 3 and not 99.
    body->SetActive(false);  // a hidden list-element template, say
    body->transform().SetLocalPosition({5, 0, 0});
    body->GetComponent<Probe>()->value = 99;  // runtime changes to components are not copied

    GameObject* copy = Instantiate(*body, gate);
    EXPECT_EQ(copy->name, "Body");
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(5, 0, 0));
    ASSERT_EQ(copy->childCount(), 1u);
    auto* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->value, 3);
    // A reference outside the copied subtree still points at the original's tree.
    EXPECT_EQ(probe->partner, gate->GetComponent<Probe>());

    GameObject* built = GameObject::Create("Built");
    // An object built in code comes from no template, so there is nothing to rebuild it from and
    // the copy is refused.
    EXPECT_THROW(Instantiate(*built), std::logic_error);
    DestroyImmediate(gate);
}

TEST_F(PrefabTest, LoadAllFindsTheTypeUnderTheFolderRecursivelyInPathOrder) {
    auto all = Assets::LoadAll<TestData>("Data/Gates");
    ASSERT_EQ(all.size(), 3u);  // Other.asset.json is another type, notes.txt no asset
    EXPECT_EQ(all[0]->gateName, "arm");
    EXPECT_EQ(all[1]->gateName, "chest");
    EXPECT_EQ(all[2]->gateName, "leg");  // Data/Gates/Sub/LegMinus
    EXPECT_EQ(all[2]->group, Group::Chest);
    EXPECT_EQ(all[1]->value, 10);  // the constructor's default
    EXPECT_TRUE(Assets::LoadAll<TestData>("Data/Nowhere").empty());
    // A missing asset and an asset of another type both give null. That differs from a malformed
    // document or a path that leaves the folder, which throw AssetError.
    EXPECT_EQ(Assets::Load<TestData>("Data/Gates/Missing"), nullptr);
    EXPECT_EQ(Assets::Load<TestData>("Data/Gates/Other"), nullptr);
    // The listing names assets the same way whatever form the root is written in.
    const auto listed = Assets::ListFolder("Data/Gates/", {".asset.json"});
    // The third spelling of the root, relative to the working directory. The other two add a
    // trailing slash and a "Data/.." detour, and none of them may show up in the listed names.
    const std::filesystem::path relativeRoot =
        kTestData.lexically_relative(std::filesystem::current_path());
    for (const std::filesystem::path& root :
         {kTestData / "", kTestData / "Data" / "..", relativeRoot}) {
        SCOPED_TRACE(root.string());
        Assets::SetRoots({root});
        EXPECT_EQ(Assets::ListFolder("Data/Gates", {".asset.json"}), listed);
    }
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[3], "Data/Gates/Sub/LegMinus");
}

TEST_F(PrefabTest, EarlierRootOverlaysLaterOneAndAFreshWorldStartsClean) {
    TempRoot build;
    // Has the same asset path as a document in testdata. The scratch folder comes first in the
    // roots, so its value of 99 is the one that must be loaded.
    build.Write("Data/Gates/ArmPlus.asset.json", R"({"type": "TestData", "value": 99})");
    build.Write("Data/Gates/Extra.asset.json", R"({"type": "TestData", "gateName": "extra"})");
    Assets::SetRoots({build.dir, kTestData});
    EXPECT_EQ(Assets::Load<TestData>("Data/Gates/ArmPlus")->value, 99);
    auto all = Assets::LoadAll<TestData>("Data/Gates");
    // The three documents of testdata plus Extra. ArmPlus exists under both roots but is counted
    // once.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2]->gateName, "extra");  // ArmPlus, ChestPlus, Extra, Sub/LegMinus
    {
        // A second World alive at the same time sees its own default roots and not the two set
        // above, so the roots belong to the World and not to the process as a whole.
        World fresh;
        EXPECT_EQ(Assets::Roots().size(), 2u);
        EXPECT_EQ(Assets::Roots()[0], std::filesystem::path(FLEXRUN_BUILD_ASSETS_DIR));
    }
}

TEST_F(PrefabTest, PathsThatLeaveTheAssetFolderAreRejected) {
    // Climbing out, absolute paths, a backslash, a doubled slash, a "." segment, a drive letter
    // and the empty path. Some, such as "./Data", would stay inside the folder but are still
    // refused.
    for (const char* path : {"../secret", "Data/../../secret", "/etc/passwd", "Data\\Gates",
                             "Data//Gates", "./Data", "C:/x", ""}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(Assets::Load<TestData>(path), AssetError);
    }
    EXPECT_THROW(Assets::LoadAll<TestData>("../"), AssetError);
}

// Every way a template or data asset can be wrong, with what its message must name.
struct BadCase {
    const char* name;
    const char* file;  // written under the scratch root
    const char* text;
    // Matched as substrings, so the wording around them may change as long as file, object and
    // field are still named.
    std::vector<std::string> expected;  // fragments of the message
};

TEST_F(PrefabTest, BadDocumentsFailWithMessagesNamingFileObjectAndField) {
    // The file of a new case has to be Prefabs/Bad with one of the two suffixes, because the loop
    // below loads that path.
    const std::vector<BadCase> cases = {
        {"malformed JSON",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", )",
         {"Bad.prefab.json", "malformed JSON"}},
        {"unknown component type",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "children": [{"name": "Body", "components": [{"type": "Nope"}]}]})",
         {"Bad.prefab.json", "object 'A/Body'", "components[0].type",
          "unknown component type 'Nope'"}},
        {"unknown field",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "valeu": 1}]})",
         {"Bad.prefab.json", "object 'A'", "component Probe", "field 'valeu'", "unknown field"}},
        {"wrong value type",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "value": "ten"}]})",
         {"object 'A'", "field 'value'", "expected a whole number", "string \"ten\""}},
        {"fraction for an integer",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "value": 1.5}]})",
         {"field 'value'", "expected a whole number"}},
        {"wrong type inside a record",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "levels": [{}, {"points": "x"}]}]})",
         {"field 'levels[1].points'", "expected a whole number"}},
        {"unknown field inside a record",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "levels": [{"pionts": 1}]}]})",
         {"field 'levels[0].pionts'", "unknown field"}},
        {"bad colour",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "tint": "#12"}]})",
         {"field 'tint'", "expected a colour"}},
        {"dangling object reference",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "target": "Missing/Thing"}]}]})",
         {"object 'A/B'", "field 'target'", "no object 'Missing/Thing'"}},
        {"referenced object lacks the component",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "partner": "Plain"}], "children": [{"name": "Plain"}]})",
         {"field 'partner'", "object 'Plain' has no component", "Probe"}},
        {"missing asset",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "data": "Data/Nope"}]})",
         {"field 'data'", "no asset 'Data/Nope'"}},
        {"asset path leaving the folder",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "data": "../../etc/passwd"}]})",
         {"field 'data'", "leaves the asset folder"}},
        {"unknown enum name",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "components": [{"type": "Probe", "group": "Legs"}]})",
         {"field 'group'", "unknown name \"Legs\"", "None, Arm, Chest"}},
        {"unknown object key",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "colour": 1})",
         {"object 'A'", "field 'colour'", "unknown key"}},
        {"object without a name",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "children": [{"components": []}]})",
         {"object 'A'", "field 'children'", "non-empty \"name\""}},
        {"bad transform",
         "Prefabs/Bad.prefab.json",
         R"({"name": "A", "transform": {"position": [1, 2]}})",
         {"object 'A'", "field 'transform.position'", "expected [x, y, z]"}},
        {"unknown data asset field",
         "Prefabs/Bad.asset.json",
         R"({"type": "TestData", "bogus": 1})",
         {"Bad.asset.json", "TestData", "field 'bogus'", "unknown field"}},
        {"unknown data asset type",
         "Prefabs/Bad.asset.json",
         R"({"type": "Nothing"})",
         {"Bad.asset.json", "unknown data asset type 'Nothing'"}},
        {"object reference in a data asset",
         "Prefabs/Bad.asset.json",
         R"({"type": "TestRoster", "characters": ["Body"]})",
         {"Bad.asset.json", "field 'characters[0]'", "{\"prefab\": path}"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        World fresh;  // nothing cached from the previous case
        TempRoot root;
        root.Write(c.file, c.text);
        // The scratch folder goes first so that its Bad document is the one found; testdata stays
        // available behind it.
        Assets::SetRoots({root.dir, kTestData});
        try {
            // The type to load follows from the suffix, and for data assets from whether the text
            // mentions TestRoster. A document with an unregistered type is loaded as TestData and
            // must still throw, not return null.
            if (std::string(c.file).ends_with(".prefab.json"))
                Assets::Load<Prefab>("Prefabs/Bad");
            else if (std::string(c.text).find("TestRoster") != std::string::npos)
                Assets::Load<TestRoster>("Prefabs/Bad");
            else
                Assets::Load<TestData>("Prefabs/Bad");
            // Reached when Load returns at all, even with null. It records the failure without
            // stopping, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            for (const std::string& fragment : c.expected)
                EXPECT_THAT(e.what(), ::testing::HasSubstr(fragment));
        }
        // A failed template leaves nothing behind in the scene and is not cached.
        EXPECT_EQ(fresh.scene().rootCount(), 0u);
    }
}

TEST_F(PrefabTest, TemplatesMayReferToEachOtherInACycle) {
    TempRoot root;
    root.Write(
        "Prefabs/A.prefab.json",
        R"({"name": "A", "components": [{"type": "Probe", "value": 1, "partner": {"prefab": "Prefabs/B"}}]})");
    root.Write(
        "Prefabs/B.prefab.json",
        R"({"name": "B", "components": [{"type": "Probe", "value": 2, "partner": {"prefab": "Prefabs/A"}}]})");
    Assets::SetRoots({root.dir});
    // Loading A needs B, whose partner is A again while A is still being loaded. The load must
    // end, with both pointers leading to the finished prototypes.
    auto a = Assets::Load<Prefab>("Prefabs/A");
    auto b = Assets::Load<Prefab>("Prefabs/B");
    EXPECT_EQ(a->GetComponent<Probe>()->partner, b->GetComponent<Probe>());
    EXPECT_EQ(b->GetComponent<Probe>()->partner, a->GetComponent<Probe>());
    // A reference to another template isn't part of the copied tree, so the copy of A still
    // reaches B's Probe with value 2.
    EXPECT_EQ(Instantiate<Probe>(*a)->partner->value, 2);
}

}  // namespace
}  // namespace engine
