#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace Project::Screens::TitleScreen::View {

// Plain messages drawn over everything else, built in code so that they show even when the
// game's own templates are what failed: a banner across the top (a notice the game plays on
// with) and a screen covering the whole window (a fault that ends the run). Both survive scene
// loads; a newer message of a kind replaces the older one.
class MessageScreen {
public:
    MessageScreen() = delete;

    static constexpr int kSortOrder = 100;  // above every screen layer (popups are 9)

    static engine::GameObject* ShowBanner(const std::string& text);
    static void HideBanner();
    static engine::GameObject* ShowFullScreen(const std::string& title, const std::string& text);
};

}  // namespace Project::Screens::TitleScreen::View
