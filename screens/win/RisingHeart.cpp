#include "screens/win/RisingHeart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"

namespace Project::Screens::WinUI::View {

namespace {

const engine::ComponentRegistrar<RisingHeart> risingReg("RisingHeart",
                                                        [](RisingHeart& h, engine::FieldReader& r) {
                                                            r.Read("picture", h.picture)
                                                                .Read("rise", h.rise)
                                                                .Read("sway", h.sway)
                                                                .Read("swings", h.swings)
                                                                .Read("popSpan", h.popSpan);
                                                        });

constexpr float kTurn = 6.2831853f;

// A well-mixed number in [0, 1) from an integer (the frame a heart is made in), so hearts made
// one frame apart swing differently. It draws nothing from the global random source, whose
// sequence belongs to the routine that makes the hearts.
float Scatter(std::uint64_t n) {
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    n *= 0xc4ceb9fe1a85ec53ULL;
    n ^= n >> 33;
    return static_cast<float>(n >> 40) / static_cast<float>(1ULL << 24);
}

}  // namespace

void RisingHeart::Awake() {
    own_ = GetComponent<engine::ui::Image>();
    if (picture) {
        pictureAlpha_ = picture->color.a;
        pictureRect_ = engine::ui::RectOf(picture->gameObject());
        if (pictureRect_) start_ = pictureRect_->anchoredPosition();
    }
    const auto frame = static_cast<std::uint64_t>(engine::Time::frameCount());
    phase_ = Scatter(2 * frame);
    side_ = Scatter(2 * frame + 1) < 0.5f ? -1.0f : 1.0f;
    LateUpdate();  // the template shows nothing from its first frame
}

float RisingHeart::progress() const {
    return own_ ? std::clamp(1.0f - own_->color.a, 0.0f, 1.0f) : 0.0f;
}

void RisingHeart::LateUpdate() {
    if (!picture) return;
    const float p = progress();
    if (engine::ui::RectTransform* rect = pictureRect_) {
        const float swing = std::sin(kTurn * (swings * p + phase_)) - std::sin(kTurn * phase_);
        rect->SetAnchoredPosition(start_ + glm::vec2(side_ * sway * swing, rise * p));
        const float pop =
            popSpan > 0.0f ? engine::EvaluateEase(engine::Ease::OutBack, p / popSpan) : 1.0f;
        rect->SetLocalScale(glm::vec3(pop, pop, 1.0f));
    }
    picture->color.a = pictureAlpha_ * (1.0f - p);
}

}  // namespace Project::Screens::WinUI::View
