// The views whose static creation loads a template by a fixed path carry the creation marker,
// and no other view does: development tools list exactly these.
#include <gtest/gtest.h>

#include "game/course/CarpetView.h"
#include "game/course/CourseView.h"
#include "game/runner/FollowerView.h"
#include "game/runner/RunnerView.h"
#include "game/stage/CameraView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/GameView.h"
#include "game/stage/StageView.h"
#include "game/stage/effects/CoinCreator.h"
#include "game/stage/effects/EffectManager.h"
#include "game/stage/gates/GateGeneratorView.h"
#include "game/stage/gates/GateView.h"
#include "game/stage/gates/MovingGateView.h"
#include "game/stage/gates/ObstacleGeneratorView.h"
#include "game/stage/gates/ObstacleView.h"
#include "screens/in-game/InGameView.h"
#include "screens/navigator/NavigatorView.h"
#include "screens/popup/PopupView.h"
#include "screens/title/HomeView.h"
#include "screens/title/TitleScreenView.h"
#include "screens/win/WinUIView.h"

namespace {

// True when T::kCreateMarker can be named from here and converts to a const DontMissAttribute
// reference. For a T without that member the requires-expression is simply false instead of a
// compile error, which is what allows the negative checks below.
template <class T>
constexpr bool kMarked = requires {
    { T::kCreateMarker } -> std::convertible_to<const Tavel::Core::DontMissAttribute&>;
};

// Folds with &&, so one unmarked type makes the whole value false.
template <class... T>
constexpr bool kAllMarked = (kMarked<T> && ...);

namespace course = Project::Game::Course;
namespace screens = Project::Screens;

// Checked while compiling: a listed view that loses its marker stops the build. The list is kept
// by hand, so a newly marked view has to be added here to be covered.
static_assert(kAllMarked<CoinCreator, CourseView, EffectManager, FollowerView,
                         HomeView, screens::WinUI::View::WinUIView,
                         screens::TitleScreen::View::TitleScreenView,
                         screens::InGame::View::InGameView, Project::Game::CameraView,
                         Project::Game::ControllerView, Project::Game::GameView,
                         Project::Game::Stage::View::StageView, Project::Game::Runner::RunnerView,
                         course::CarpetView, course::GateGeneratorView, course::GateView,
                         course::ObstacleGeneratorView, course::ObstacleView,
                         course::MovingGateView>);
// The unmarked views are asserted one by one, because !kAllMarked over both would still hold if
// just one of them gained a marker.
static_assert(!kMarked<screens::Navigator::View::NavigatorView>);
static_assert(!kMarked<screens::Popup::View::PopupView>);

// The assertions above have done the work by the time this runs; the test gives the runner
// something to report.
TEST(CreationMarkers, StandOnTheTemplateLoadingViewsOnly) { SUCCEED(); }

}  // namespace
