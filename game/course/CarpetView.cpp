/*
 * Turns a score share into a world position on a row of pieces, and registers the view so that
 * field data can fill that row. The lookup trusts the order of the row: it scales the share to an
 * index, then checks that this piece still exists.
 */
#include "game/course/CarpetView.h"

#include <stdexcept>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace Project::Game::Course {
namespace {
const engine::ComponentRegistrar<CarpetView> registrar("CarpetView",
                                                       [](CarpetView& c, engine::FieldReader& r) {
                                                           r.Read("pieces", c.pieces);
                                                       });
}  // namespace

CarpetView* CarpetView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<CarpetView>(kPath, parent);
    return view;
}

glm::vec3 CarpetView::GetPosition(float val) const {
    if (pieces.empty()) throw std::out_of_range("the carpet has no pieces");
    // Scaling by the last index, not the count, keeps the far piece for a full share: with ten
    // pieces, 0.55 gives 4.95 and piece 4, while 0.999 still gives piece 8.
    const int m = static_cast<int>(pieces.size()) - 1;
    const float scaled = static_cast<float>(m) * val;
    // Truncated towards zero, then clamped; the comparisons also send NaN to the first piece
    // and keep huge values from overflowing the integer conversion.
    const int index = scaled >= static_cast<float>(m) ? m
                      : scaled > 0.0f                 ? static_cast<int>(scaled)
                                                      : 0;
    const engine::Ref<engine::GameObject>& piece = pieces[static_cast<std::size_t>(index)];
    if (!piece)
        throw std::logic_error("carpet piece " + std::to_string(index) + " no longer exists");
    return piece->transform().position();
}

}  // namespace Project::Game::Course
