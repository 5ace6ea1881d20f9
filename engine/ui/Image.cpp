#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace engine::ui {

void Image::Populate(UiDrawList& list, const GraphicPlacement& at) const {
    if (type == Type::Sliced && sprite && sprite->texture) return PopulateSliced(list, at);
    Rect r = at.rect;
    // uv as (u0, v0 top, u1, v1 bottom).
    glm::vec4 uv = sprite ? sprite->uvRect() : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (type == Type::Filled && !CutToFill(r, uv)) return;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    AddQuad(list, at, r, uv, sprite ? sprite->texture : nullptr);
}

bool Image::CutToFill(Rect& r, glm::vec4& uv) const {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (!(f > 0.0f)) return false;
    if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * f, du = (uv.z - uv.x) * f;
        if (fillOrigin == 1) {
            r.x = r.xMax() - w;
            uv.x = uv.z - du;
        } else {
            uv.z = uv.x + du;
        }
        r.width = w;
    } else {
        const float h = r.height * f, dv = (uv.w - uv.y) * f;
        if (fillOrigin == 1) {  // from the top: keep the upper part
            r.y = r.yMax() - h;
            uv.w = uv.y + dv;
        } else {
            uv.y = uv.w - dv;
        }
        r.height = h;
    }
    return true;
}

void Image::PopulateSliced(UiDrawList& list, const GraphicPlacement& at) const {
    Rect r = at.rect;
    // The fill cuts the rect only: the cells fit in what is left, so a gauge keeps its ends.
    glm::vec4 wholeSprite = sprite->uvRect();
    if (!CutToFill(r, wholeSprite)) return;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const RectInt& px = sprite->rect;
    // The border in sprite pixels, kept inside the sprite, and in rect units, shrunk along an
    // axis where the rect is smaller than its two corners.
    // (A negative or NaN border, or a scale that is not a positive number, counts as 0.)
    const auto pixels = [](float b, int room) {
        if (!(b > 0.0f) || room <= 0) return 0;
        return static_cast<int>(std::lround(std::min(b, static_cast<float>(room))));
    };
    const int left = pixels(border.x, px.width), right = pixels(border.z, px.width - left);
    const int bottom = pixels(border.y, px.height), top = pixels(border.w, px.height - bottom);
    const float scale = std::isfinite(borderScale) && borderScale > 0.0f ? borderScale : 0.0f;
    const auto fit = [scale](int lo, int hi, float room) {
        const float want = static_cast<float>(lo + hi) * scale;
        return want > room ? room / want * scale : scale;
    };
    const float sx = fit(left, right, r.width), sy = fit(bottom, top, r.height);
    // Cell edges: rect units from the left and the bottom, sprite pixels from the sprite's
    // left and top, and texture coordinates.
    const std::array<float, 4> xs{r.x, r.x + static_cast<float>(left) * sx,
                                  r.xMax() - static_cast<float>(right) * sx, r.xMax()};
    const std::array<float, 4> ys{r.y, r.y + static_cast<float>(bottom) * sy,
                                  r.yMax() - static_cast<float>(top) * sy, r.yMax()};
    const std::array<int, 4> pxX{0, left, px.width - right, px.width};
    const std::array<int, 4> pxY{px.height, px.height - bottom, top, 0};
    const glm::vec4 uv = sprite->uvRect();
    const auto u = [&](int i) {
        return uv.x + (uv.z - uv.x) * static_cast<float>(pxX[i]) / static_cast<float>(px.width);
    };
    const auto v = [&](int j) {
        return uv.y + (uv.w - uv.y) * static_cast<float>(pxY[j]) / static_cast<float>(px.height);
    };
    // The texture pixels of cell (i, j), counted from the left and the bottom.
    const auto cell = [&](int i, int j) {
        return RectInt{px.x + pxX[i], px.y + pxY[j + 1], pxX[i + 1] - pxX[i], pxY[j] - pxY[j + 1]};
    };
    // Each cell's one colour, if it has one (nullopt for an empty cell).
    std::array<std::optional<Color>, 9> colours;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                colours[static_cast<std::size_t>(j * 3 + i)] = sprite->UniformColour(cell(i, j));
    const Color tint = drawColor();

    // Plain cells first, merged along each row where they share a colour, then the textured
    // ones: two batches for the renderer instead of one per cell. The cells do not overlap, so
    // the order does not show.
    for (int j = 0; j < 3; ++j) {
        std::optional<Color> run;
        float runStart = 0.0f;
        const auto endRun = [&](float x) {
            if (run && run->a > 0.0f && x > runStart)
                AddQuad(list, at, Rect{runStart, ys[j], x - runStart, ys[j + 1] - ys[j]},
                        glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), nullptr,
                        Color(tint.r * run->r, tint.g * run->g, tint.b * run->b,
                              tint.a * run->a));
            run.reset();
        };
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const std::optional<Color>& colour = colours[static_cast<std::size_t>(j * 3 + i)];
            if (run && colour && *colour == *run) continue;
            endRun(xs[i]);
            if (colour) {
                run = colour;
                runStart = xs[i];
            }
        }
        endRun(xs[3]);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            if (colours[static_cast<std::size_t>(j * 3 + i)]) continue;
            AddQuad(list, at, Rect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                    glm::vec4(u(i), v(j + 1), u(i + 1), v(j)), sprite->texture, tint);
        }
}

glm::vec2 Image::preferredSize(float) const {
    if (!sprite) return {0.0f, 0.0f};
    return {static_cast<float>(sprite->rect.width), static_cast<float>(sprite->rect.height)};
}

}  // namespace engine::ui
