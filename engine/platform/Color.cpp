/*
 * Converts colours between RGB and HSV and blends them. Hue is a fraction of a full turn, divided
 * into six sectors; both conversions use that scale, so a hue from RGBToHSV can go straight into
 * HSVToRGB, though alpha is not carried over.
 */
#include "engine/platform/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float maxC = std::max({rgb.r, rgb.g, rgb.b});
    const float minC = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0 ? delta / maxC : 0.0f;
    if (delta <= 0) {
        h = 0;
        return;
    }
    float hue;
    if (maxC == rgb.r)
        hue = (rgb.g - rgb.b) / delta;
    else if (maxC == rgb.g)
        hue = 2.0f + (rgb.b - rgb.r) / delta;
    else
        hue = 4.0f + (rgb.r - rgb.g) / delta;
    hue /= 6.0f;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
    // wraps to 0.917.
    if (hue < 0) hue += 1.0f;
    h = hue;
}

Color Color::HSVToRGB(float h, float s, float v) {
    h = h - std::floor(h);
    const float scaled = h * 6.0f;
    // A tiny negative hue can round to exactly 1 in the wrap above, making scaled 6; the remainder
    // brings that back to sector 0.
    const int sector = static_cast<int>(scaled) % 6;
    const float f = scaled - std::floor(scaled);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace engine
