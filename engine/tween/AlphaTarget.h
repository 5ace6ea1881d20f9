#pragma once

namespace engine {

// Anything whose colour has an alpha that Tweens::Fade can drive (UI images and texts, sprite
// and material tints). When the implementer is also a scene Object, a fade ends silently once
// it is destroyed.
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
