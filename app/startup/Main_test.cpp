/*
 * Runs the start-up components inside a test World and checks what they leave behind in the
 * stores, scene, log, sound volumes and service call records. Placing a component runs its Awake
 * at once, while Start waits for the first Step, so many tests look at the state both before and
 * after stepping. Anything Start reads, such as a stored record or the build kind, has to be set
 * up before that step. The fault test builds its own worlds over real files, while the fixtures
 * use preferences held in memory.
 */
#include "app/startup/Main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/startup/AnalyticsListener.h"
#include "app/DataManager.h"
#include "app/DebugData.h"
#include "app/EncryptUtils.h"
#include "app/LocalData.h"
#include "app/PlayerData.h"
#include "app/PreferenceData.h"
#include "core/sound/SoundManager.h"
#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/FatalFault.h"
#include "engine/platform/TempDir.h"
#include "engine/render/Font.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"
#include "game/stage/effects/CoinCreator.h"
#include "screens/title/TitleScreenView.h"

namespace Project {
namespace {

using engine::services::Analytics;
using engine::services::Social;
using Sound = Tavel::Core::Sound::SoundManager;
using Screens::TitleScreen::View::TitleScreenView;
constexpr const char* kLocalKey = "Project.LocalData";

// The world member is constructed before the constructor body runs, so it already exists when the
// preferences are switched to memory.
struct MainTest : testing::Test {
    engine::World world;
    MainTest() { engine::Prefs::UseInMemory(); }
    engine::Prefs& prefs() { return engine::Prefs::Current(); }
    Main* Place() { return engine::GameObject::Create("Main")->AddComponent<Main>(); }
    TitleScreenView* Title() { return world.scene().FindObjectOfType<TitleScreenView>(); }
};

TEST_F(MainTest, CreationSwitchesTheStoresAndStartOpensTheTitleOnTheDefaultRecord) {
    Main::SetDebugBuildForTesting(true);  // the same in every build configuration
    Place();
    EXPECT_TRUE(DataManager<LocalData>::IsRealMode());
    EXPECT_TRUE(DataManager<PlayerData>::IsRealMode());
    EXPECT_TRUE(DataManager<DebugData>::IsRealMode());
    EXPECT_FALSE(DataManager<PreferenceData>::IsRealMode()) << "preferences serve defaults";
    EXPECT_EQ(Title(), nullptr) << "nothing opens before the first frame";
    // Awake switches the stores to real mode without reading them, so the default record has not
    // been written yet.
    EXPECT_FALSE(prefs().Has(kLocalKey));

    // Runs Start, whose first read of LocalData finds nothing stored and writes the default.
    // Comparing with a fresh Encrypt call relies on equal text giving equal output.
    world.Step(0.02f);
    // A fresh device: the default record (day 1) is stored and the title reads it.
    EXPECT_EQ(prefs().Get(kLocalKey),
              EncryptUtils::Encrypt(R"({"stage":1,"currentChar":0,"unlockedChar":[0]})"));
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->stageText->text, "Day 1");
    EXPECT_NE(CoinCreator::Instance(), nullptr);
    // Start passes no parent to CoinCreator::Create, so the creator stands at the root of the
    // scene.
    EXPECT_EQ(CoinCreator::Instance()->gameObject().parent(), nullptr);
    EXPECT_TRUE(engine::Log::Enabled()) << "a debug build keeps logging on";
}

TEST_F(MainTest, AStoredDayIsShownOnTheTitle) {
    // Must be stored before the step, since Start loads the record ahead of building the title.
    prefs().Set(kLocalKey,
                EncryptUtils::Encrypt(R"({"stage":12,"currentChar":0,"unlockedChar":[0]})"));
    Place();
    world.Step(0.02f);
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->stageText->text, "Day 12");
}

TEST_F(MainTest, AReleaseBuildLogsTheRepairOfADamagedRecordAndThenNothing) {
    Main::SetDebugBuildForTesting(false);
    prefs().Set(kLocalKey, "not a save");
    // The capture has to exist before the step, because the repair is logged during Start.
    engine::LogCapture log;
    Place();
    world.Step(0.02f);
    EXPECT_EQ(Title()->stageText->text, "Day 1");
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].tag, kLocalKey) << "the repair is logged before logging goes off";
    EXPECT_FALSE(engine::Log::Enabled());
    // Logging is off by now, so neither the direct Error call nor another frame may raise this
    // count.
    const std::size_t lines = log.Lines().size();
    engine::Log::Error("later");
    world.Step(0.02f);
    EXPECT_EQ(log.Lines().size(), lines) << "every later message is suppressed";
    // The repair keeps the unreadable text under a key that begins with the record's key and
    // ".damaged-", so the original value can still be found.
    const auto kept = prefs().Keys(std::string(kLocalKey) + ".damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(prefs().Get(kept[0]), "not a save");
}

TEST_F(MainTest, SocialActivationAtStartAndAtEveryResumeButNotOnPause) {
    Place();
    world.Step(0.02f);
    // The first step requests initialisation and the second completes it, which runs the callback
    // that activates the app. ActivateApp therefore goes from 0 to 1 without a further call from
    // Main.
    EXPECT_EQ(Social::Count("Initialize"), 1);
    EXPECT_EQ(Social::Count("ActivateApp"), 0) << "activation waits for the initialisation";
    world.Step(0.02f);
    ASSERT_TRUE(Social::IsInitialized());
    EXPECT_EQ(Social::Count("ActivateApp"), 1);

    const auto before = Social::calls().size();
    world.SetApplicationPause(true);
    world.Step(0.02f);
    EXPECT_EQ(Social::calls().size(), before) << "pausing calls nothing";
    world.SetApplicationPause(false);
    // Resuming reaches OnApplicationPause without a step. The SDK is initialised by now, so Main
    // takes the direct branch: activations go from 1 to 2 and Initialize stays at 1.
    EXPECT_EQ(Social::Count("ActivateApp"), 2);
    EXPECT_EQ(Social::Count("Initialize"), 1) << "already initialised";
}

TEST_F(MainTest, AnInitialisationThatNeverCompletesIsTriedAgainOnResume) {
    // Holds back completion, so IsInitialized stays false and the resume below has to take the
    // Initialize branch again.
    Social::SetInitializationCompletes(false);
    Place();
    world.Run(3, 0.02f);
    EXPECT_EQ(Social::Count("ActivateApp"), 0);
    world.SetApplicationPause(true);
    world.SetApplicationPause(false);
    // One request came from Start and one from the resume; the pause in between added none.
    EXPECT_EQ(Social::Count("Initialize"), 2);
    Social::SetInitializationCompletes(true);
    world.Step(0.02f);
    // Two requests with an activation callback have been made by now, so the test asks for at
    // least one activation and leaves the exact number open.
    EXPECT_GE(Social::Count("ActivateApp"), 1);
}

TEST_F(MainTest, VolumesComeFromThePreferencesAndAreAppliedAgainAfterEverySave) {
    // Values other than the default 1 show that Start really sets the volumes. The same trick is
    // repeated before the save below.
    Sound::SetGlobalMusicVolume(0.2f);
    Sound::SetGlobalSoundsVolume(0.3f);
    Place();
    world.Step(0.02f);
    EXPECT_EQ(Sound::GlobalMusicVolume(), 1.0f);
    EXPECT_EQ(Sound::GlobalSoundsVolume(), 1.0f);
    Sound::SetGlobalMusicVolume(0.2f);
    Sound::SetGlobalSoundsVolume(0.3f);
    DataManager<LocalData>::Data().stage = 2;
    // Main subscribes to updates of LocalData, so saving that record is what applies the volumes
    // again, although the values come from PreferenceData.
    DataManager<LocalData>::Save();
    EXPECT_EQ(Sound::GlobalMusicVolume(), 1.0f);
    EXPECT_EQ(Sound::GlobalSoundsVolume(), 1.0f);
}

// What each damaged or unusable file does to a start: a fault the game cannot play through
// ends the run with a message naming the file (and covers the window with it); one it can play
// through is logged and the title opens. The stored progress is never changed by either.
TEST(MainFaultTest, EachInjectedFaultHasItsOutcomeAndLeavesTheStoredRecordAlone) {
    // Fatal expects a fault message and the message screen; PlaysOn expects no fault, an open
    // title and a log line naming the file.
    enum class Outcome { Fatal, PlaysOn };
    const struct {
        const char* name;
        // Prepares the data folder (holding a valid record of day 7) and the asset overlay.
        std::function<void(const std::filesystem::path& data, const std::filesystem::path& assets)>
            setUp;
        Outcome outcome;
        const char* names;  // what the message (fatal) or a log line (plays on) must name
        // Reads what only a renderer would (no test here draws text).
        std::function<void()> probe = [] {};
    } cases[] = {
        {"read-only file",
         [](const auto& data, const auto&) {
             // Leaves read permission alone, so the record can still be read but not written.
             std::filesystem::permissions(data / "prefs.sqlite3",
                                          std::filesystem::perms::owner_read |
                                              std::filesystem::perms::group_read);
         },
         Outcome::Fatal, "prefs.sqlite3"},
        {"folder in place of the file",
         [](const auto& data, const auto&) {
             // A directory of the same name exists at the path but cannot be opened as a database
             // file.
             std::filesystem::remove(data / "prefs.sqlite3");
             std::filesystem::create_directory(data / "prefs.sqlite3");
         },
         Outcome::Fatal, "prefs.sqlite3"},
        {"full disk while a damaged field is repaired",
         [](const auto& data, const auto&) {
             engine::Prefs prefs(data / "prefs.sqlite3");
             // This write succeeds, because the write fault is injected later, once the case's
             // world exists. Stage -5 parses as an integer but counts as damaged, so loading it
             // leads to a repair that has to write.
             prefs.Set(kLocalKey, EncryptUtils::Encrypt(R"({"stage":-5})"));
         },
         Outcome::Fatal, "disk is full"},
        {"damaged font",
         [](const auto&, const auto& assets) {
             // The overlay keeps the folder layout of the real assets, so this file is found in
             // place of the genuine font.
             std::filesystem::create_directories(assets / "Fonts");
             std::ofstream(assets / "Fonts/DejaVuSans.ttf") << "not a font";
         },
         Outcome::PlaysOn, "DejaVuSans.ttf",
         [] { EXPECT_EQ(engine::Assets::LoadOrSkip<engine::Font>("Fonts/DejaVuSans"), nullptr); }},
        {"damaged glTF model",
         [](const auto&, const auto& assets) {
             std::filesystem::create_directories(assets / "Models/Runner");
             std::ofstream(assets / "Models/Runner/RunnerA.glb") << "glTF but not really";
             std::ofstream(assets / "Models/Runner/RunnerB.glb") << "glTF but not really";
         },
         Outcome::Fatal, "RunnerA.glb"},
        {"damaged WAV",
         [](const auto&, const auto& assets) {
             std::filesystem::create_directories(assets / "Sounds");
             std::ofstream(assets / "Sounds/win.wav") << "RIFF....WAVEdata";
         },
         Outcome::PlaysOn, "win.wav"},
        {"damaged PNG",
         [](const auto&, const auto& assets) {
             std::filesystem::create_directories(assets / "Models/Shadow");
             // The PNG signature is correct and the rest is not, so the damage shows up in
             // decoding and not in recognising the file type.
             std::ofstream(assets / "Models/Shadow/Blob.png") << "\x89PNG\r\n\x1a\n broken";
         },
         Outcome::Fatal, "Blob.png"},
        {"damaged template",
         [](const auto&, const auto& assets) {
             std::filesystem::create_directories(assets / "Prefabs/Screens/TitleScreen");
             // The text is well-formed JSON; it is the unregistered component type that makes the
             // template unusable.
             std::ofstream(assets / "Prefabs/Screens/TitleScreen/TitleScreenView.prefab.json")
                 << R"({"name": "TitleScreenView", "components": [{"type": "NoSuchType"}]})";
         },
         Outcome::Fatal, "TitleScreenView.prefab.json"},
    };
    const std::string stored =
        EncryptUtils::Encrypt(R"({"stage":7,"currentChar":0,"unlockedChar":[0]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TempDir data, assets;
        {
            // The inner scope closes this store before setUp changes the file's permissions,
            // replaces it or opens it again.
            engine::Prefs prefs(data.path() / "prefs.sqlite3");
            prefs.Set(kLocalKey, stored);
        }
        c.setUp(data.path(), assets.path());
        // access() returns 0 when writing is still allowed despite the changed permissions. The
        // case then could not produce its fault, so it is skipped after the permissions are
        // restored.
        if (std::string(c.name) == "read-only file" && ::access((data.path() / "prefs.sqlite3").c_str(), W_OK) == 0) {
            // Permissions do not bind this user (root): the case cannot be made here.
            std::filesystem::permissions(data.path() / "prefs.sqlite3",
                                         std::filesystem::perms::owner_all);
            continue;
        }
        std::string fatal;
        {
            engine::World world;
            engine::LogCapture log;
            engine::DataDir::SetOverride(data.path());
            // The overlay comes first so that its damaged file hides the good one in the build or
            // source assets. Files it lacks still come from those two folders.
            engine::Assets::SetRoots(
                {assets.path(), FLEXRUN_BUILD_ASSETS_DIR, FLEXRUN_SOURCE_ASSETS_DIR});
            // Done after the data folder is overridden, so that Current() refers to this case's
            // store, and before Main exists, so that the repair in Start meets the fault.
            if (std::string(c.name).starts_with("full disk"))
                engine::Prefs::Current().InjectWriteFaultForTesting("database or disk is full");
            // A release build would switch logging off in Start, and the log line expected from a
            // PlaysOn case could be lost.
            Main::SetDebugBuildForTesting(true);
            engine::GameObject::Create("Main")->AddComponent<Main>();
            world.Run(3, 0.02f);
            // Has to run before the fault and the log are examined: in the font case the probe
            // itself loads the font.
            c.probe();
            if (const std::string* message = engine::FatalFault::Message()) fatal = *message;
            if (c.outcome == Outcome::Fatal) {
                // With no fault raised, fatal stays empty and find returns npos, so a missing
                // fault fails here as well.
                EXPECT_NE(fatal.find(c.names), std::string::npos) << fatal;
                EXPECT_NE(world.scene().Find("MessageScreen"), nullptr) << "shown on screen";
            } else {
                EXPECT_EQ(fatal, "") << "the game plays on";
                EXPECT_NE(world.scene().FindObjectOfType<TitleScreenView>(), nullptr);
                EXPECT_TRUE(log.ContainsFragment(c.names));
            }
        }
        // Gives the owner access again after the read-only case, so the store can be opened for
        // the final check.
        std::filesystem::permissions(data.path() / "prefs.sqlite3", std::filesystem::perms::owner_all);
        // Leaves out the case that put a folder here, since it has no stored record to compare.
        if (std::filesystem::is_regular_file(data.path() / "prefs.sqlite3")) {
            engine::World world;
            engine::Prefs prefs(data.path() / "prefs.sqlite3");
            const std::string now = prefs.Get(kLocalKey);
            // This case's setUp replaced day 7 with stage -5. The failed repair must leave that
            // damaged text in place, so it is the expected value here.
            if (std::string(c.name).starts_with("full disk"))
                EXPECT_EQ(now, EncryptUtils::Encrypt(R"({"stage":-5})"));
            else
                EXPECT_EQ(now, stored);
        }
    }
}

// Takes over the world and in-memory preferences but places no Main, so the listener is tested
// alone.
struct AnalyticsListenerTest : MainTest {
    AnalyticsListener* PlaceListener() {
        return engine::GameObject::Create("AnalyticsListener")->AddComponent<AnalyticsListener>();
    }
};

TEST_F(AnalyticsListenerTest, OffIOSTheSdkStartsAtOnceWithoutAPrompt) {
    engine::Platform::SetForTesting(engine::PlatformKind::Android);
    PlaceListener();
    EXPECT_EQ(Analytics::Count("Initialize"), 0) << "not before the listener starts";
    world.Step(0.02f);
    EXPECT_EQ(Analytics::Count("Initialize"), 1);
    EXPECT_EQ(Analytics::Count("RequestTrackingAuthorization"), 0);
}

TEST_F(AnalyticsListenerTest, OnIOSEveryAnswerInitialisesTheSdkOnce) {
    using engine::services::TrackingAuthorization;
    for (auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                        TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
        // Each answer gets its own world, so the call counts start again from zero and 1 is the
        // right total in every round.
        engine::World fresh;
        engine::Platform::SetForTesting(engine::PlatformKind::IOS);
        Analytics::SetTrackingAnswer(answer);
        PlaceListener();
        // Several frames leave time for the answer to arrive and would also reveal a second
        // Initialize.
        fresh.Run(5, 0.02f);
        EXPECT_EQ(Analytics::Count("RequestTrackingAuthorization"), 1) << Analytics::Name(answer);
        EXPECT_EQ(Analytics::Count("Initialize"), 1) << Analytics::Name(answer);
    }
}

TEST_F(AnalyticsListenerTest, TheNewestListenerDestroysTheFirstOnesObject) {
    AnalyticsListener* first = PlaceListener();
    // A Ref turns false once its object is destroyed, whereas the raw pointer in first must not be
    // followed after that.
    engine::Ref<engine::GameObject> firstObject(&first->gameObject());
    EXPECT_EQ(AnalyticsListener::Instance(), first);
    AnalyticsListener* second = PlaceListener();
    // No step is needed, because Awake of the second listener uses DestroyImmediate.
    EXPECT_FALSE(firstObject) << "destroyed at once";
    EXPECT_EQ(AnalyticsListener::Instance(), second);
    // It survives a scene change.
    engine::Ref<AnalyticsListener> secondRef(second);
    // The listener's object has no parent, so Awake marked it to outlive the scene. The step
    // afterwards lets the change take effect before the Ref is checked.
    world.LoadScene("Next");
    world.Step(0.02f);
    EXPECT_TRUE(secondRef);
}

}  // namespace
}  // namespace Project
