/*
 * Runs the win screen as two coroutines joined by button taps. SetContext stores the statistics
 * and starts SetStatCR, which fills the gauges in turn, prepares the card's textures and reveals
 * the photo button. A tap there goes through TakePicture and the camera rig's callback to
 * InstagramScene, which starts Gimmick for the flash, the card and the heart count. Gimmick also
 * reveals the continue button, which opens the title and disposes of this screen. The button and
 * camera callbacks set up here hold an engine::Ref and test it, since the view may be gone when
 * they run.
 */
#include "screens/win/WinUIView.h"

#include <algorithm>
#include <string>

#include <glm/vec3.hpp>

#include "core/screens/ScreenLoader.h"
#include "core/sound/SoundManager.h"
#include "core/ui/ScreenMotion.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tweens.h"
#include "game/runner/Character.h"
#include "game/stage/CameraView.h"
#include "screens/title/TitleScreenFactory.h"

namespace Project::Screens::WinUI::View {

namespace {

// Binds the template's authored values to the fields by key. A new authored field needs a Read
// here too, or it keeps its default from the header.
const engine::ComponentRegistrar<WinUIView> winReg("WinUIView",
                                                   [](WinUIView& v, engine::FieldReader& r) {
                                                       r.Read("contBtn", v.contBtn)
                                                           .Read("captureBtn", v.captureBtn)
                                                           .Read("instagramFrame", v.instagramFrame)
                                                           .Read("heartImg", v.heartImg)
                                                           .Read("nameText", v.nameText)
                                                           .Read("avatarImg", v.avatarImg)
                                                           .Read("beforeImage", v.beforeImage)
                                                           .Read("instagramImg", v.instagramImg)
                                                           .Read("flash", v.flash)
                                                           .Read("heartCount", v.heartCount)
                                                           .Read("runnerGauges", v.runnerGauges);
                                                   });

constexpr float kFirstStepWait = 0.001f;  // real seconds between the first gauge steps
// Taken off after each step: the waits run 0.001, then 0.0002, then fall below zero, from where
// the gauge advances once per frame.
constexpr float kStepWaitDecrease = 0.0008f;
constexpr float kGaugePause = 0.3f;    // game seconds after each gauge
constexpr float kHeartSeconds = 1.0f;  // fade and drift of a floating heart
constexpr float kFlashSeconds = 1.0f;

void PopIn(engine::Component* c) {
    if (c) Tavel::Core::UI::ScreenMotion::PopIn(c->transform());
}

}  // namespace

// Uses the same path that the stage's preparer passes to ScreenLoader, so a copy prepared earlier
// is the one that opens.
WinUIView* WinUIView::Create() {
    return Tavel::Core::ScreenLoader::Load<WinUIView>(kPath, kSortOrder);
}

void WinUIView::SetActive(engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}

void WinUIView::Awake() {
    SetActive(captureBtn, false);
    if (instagramFrame) instagramFrame->SetActive(false);

    engine::Ref<WinUIView> self(this);
    if (captureBtn) {
        captureBtn->onClick.RemoveAllListeners();
        captureBtn->onClick.AddListener([self] {
            if (self) self->TakePicture();
        });
    }
    SetActive(contBtn, false);
    if (contBtn) {
        contBtn->onClick.RemoveAllListeners();
        contBtn->onClick.AddListener([self] {
            // A second tap before the end of the frame would open a second title screen.
            if (!self || self->disposed()) return;
            // The title is created before this screen is disposed of, so one of the two exists
            // throughout the call.
            TitleScreen::TitleScreenFactory::Instantiate();
            // The stage is tied to this screen, so it goes too.
            self->Dispose();
        });
    }
}

void WinUIView::SetContext(const WinUIContext& context) {
    // Must come before the coroutine starts: SetStatCR runs up to its first wait inside
    // StartCoroutine and already reads the statistics there.
    stats = context.stats;
    StartCoroutine(SetStatCR());
}

engine::Routine WinUIView::SetStatCR() {
    for (RunnerGauge* g : runnerGauges)
        if (g) g->gameObject().SetActive(false);
    for (RunnerGauge* g : runnerGauges) {
        if (!g) continue;
        // A figure that lacks the group, or no figure at all, shows 0.
        const int target = stats ? stats->GetMusclePoint(g->muscleGroup) : 0;
        int step = 1;
        int shown = 0;
        g->gameObject().SetActive(true);
        g->SetValue(0.0f);
        float wait = kFirstStepWait;
        // The increment grows by one each round, starting at 2, and the sum is capped at the
        // target. A target of 12 shows 2, 5, 9, 12. A target of 0 skips the loop and leaves the
        // gauge empty for its pause.
        while (shown < target) {
            step += 1;
            shown = std::min(target, shown + step);
            g->SetValue(static_cast<float>(shown) / 100.0f);
            if (wait > 0.0f)
                co_await engine::WaitForSecondsRealtime{wait};
            else
                co_await engine::WaitForNextFrame{};
            wait -= kStepWaitDecrease;
        }
        co_await engine::WaitForSeconds{kGaugePause};
    }
    PrepareCardPictures();
    SetActive(captureBtn, true);
    PopIn(captureBtn);
}

void WinUIView::PrepareCardPictures() {
    engine::RenderBackend& backend = *engine::Graphics::Current().backend;
    const auto prepare = [&](const std::shared_ptr<engine::Sprite>& sprite) {
        if (sprite && sprite->texture) backend.PrepareTexture(*sprite->texture);
    };
    if (instagramFrame)
        for (const engine::ui::Image* image :
             instagramFrame->GetComponentsInChildren<engine::ui::Image>(true))
            prepare(image->sprite);
    if (const Character* character = stats ? stats->GetComponent<Character>() : nullptr) {
        prepare(character->avatar);
        prepare(character->beforePic);
    }
}

void WinUIView::TakePicture() {
    using Tavel::Core::Sound::SoundManager;
    // Stopping comes first, otherwise it would cut off the snap as well.
    SoundManager::StopAllSounds();
    SoundManager::PlayLocalSound("snap");
    SetActive(captureBtn, false);
    Game::CameraView* rig = Game::CameraView::Instance();
    if (!rig) {
        // Opened without a stage (the preview): there is no camera to take the photo with.
        engine::Log::Warning("WinUIView", "no camera rig to take the photo with");
        return;
    }
    engine::Ref<WinUIView> self(this);
    rig->Capture([self](std::shared_ptr<engine::Texture2D> image) {
        if (self) self->InstagramScene(std::move(image));
    });
}

void WinUIView::InstagramScene(std::shared_ptr<engine::Texture2D> image) {
    // Copies the pointer before the next line moves it away; in the other order photo_ would be
    // left empty.
    photo_ = image;
    StartCoroutine(Gimmick(std::move(image)));
    // The coroutine is already running, so without statistics the photo, hearts and continue
    // button still appear, just without the figure's name and pictures.
    if (!stats) return;
    if (auto* character = stats->GetComponent<Character>()) {
        if (beforeImage) beforeImage->sprite = character->beforePic;
        if (avatarImg) avatarImg->sprite = character->avatar;
        if (nameText) nameText->SetText(character->characterName);
    }
}

engine::Routine WinUIView::Gimmick(std::shared_ptr<engine::Texture2D> image) {
    int counter = 0;
    if (heartCount) heartCount->SetText("0");
    if (flash) {
        flash->gameObject().SetActive(true);
        flash->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        engine::Tweens::Fade(*flash, 0.0f, kFlashSeconds);
        // The flash starts white over the whole screen, so the scene under it is not drawn
        // again in this frame, which also sets up the photo's card.
        engine::Graphics::Current().backend->KeepSceneOnce();
    }
    if (instagramFrame) {
        instagramFrame->SetActive(true);
        instagramFrame->transform().SetLocalScale(glm::vec3(0.9f));
        engine::Tweens::Scale(instagramFrame->transform(), 1.0f, 0.3f)
            .SetEase(engine::Ease::OutCubic);
    }
    SetActive(contBtn, true);
    PopIn(contBtn);
    if (instagramImg) instagramImg->texture = image;
    // Leaves the card on show with a count of 0 for one frame; the target is drawn only after this
    // wait.
    co_await engine::WaitForNextFrame{};

    int step = 1;
    // The draw is 0 to 99, so a RawPoint of 200 gives a target from 2000 to 2099. Without
    // statistics only the draw remains, and 0 makes no hearts.
    const int target = engine::Random::Range(0, 100) + 10 * (stats ? stats->RawPoint() : 0);
    heartTarget_ = target;
    while (counter < target) {
        // The step grows by one per frame, so the count runs 1, 3, 6, 10 and so on; the cap below
        // ends it exactly on the target. A target of 5 shows 1, 3, 5 and makes three hearts.
        counter += step;
        step += 1;
        if (heartImg) {
            engine::GameObject* copy =
                engine::Instantiate(heartImg->gameObject(), heartImg->gameObject().parent());
            engine::Ref<engine::GameObject> heart(copy);
            if (auto* img = copy->GetComponent<engine::ui::Image>())
                engine::Tweens::Fade(*img, 0.0f, kHeartSeconds).OnComplete([heart] {
                    if (heart) engine::Destroy(heart.get());
                });
            // Separate statements fix the order of the two draws, so a given seed repeats the same
            // drift.
            const float dx = static_cast<float>(engine::Random::Range(30, 100));
            const float dy = static_cast<float>(engine::Random::Range(30, 100));
            engine::Tweens::Move(copy->transform(),
                                 copy->transform().position() + glm::vec3(dx, dy, 0.0f),
                                 kHeartSeconds);
        }
        counter = std::min(counter, target);
        if (heartCount) heartCount->SetText(std::to_string(counter));
        co_await engine::WaitForNextFrame{};
    }
}

void WinUIView::SetContinueAction(std::function<void()> callback) {
    // The button stays hidden until Gimmick, or the caller, shows it again.
    SetActive(contBtn, false);
    if (!contBtn) return;
    contBtn->onClick.RemoveAllListeners();
    contBtn->onClick.AddListener([callback] {
        if (callback) callback();
    });
}

void WinUIView::CreateHeart(engine::ui::Image*) {}

void WinUIView::EnQueue(engine::ui::Image*) {}

}  // namespace Project::Screens::WinUI::View
