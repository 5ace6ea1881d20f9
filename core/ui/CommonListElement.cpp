/*
 * Connects the element's part arrays to the asset loader, which fills them from fields of the same
 * names.
 */
#include "core/ui/CommonListElement.h"

#include "engine/assets/ComponentRegistry.h"

namespace Tavel::Core::UI {

namespace {
const engine::ComponentRegistrar<CommonListElement> registrar(
    "CommonListElement", [](CommonListElement& c, engine::FieldReader& r) {
        // These strings are the keys used in asset files, so renaming one here means changing the
        // assets that use it.
        r.Read("id", c.id)
            .Read("buttons", c.buttons)
            .Read("images", c.images)
            .Read("texts", c.texts)
            .Read("gameObjects", c.gameObjects)
            .Read("toggles", c.toggles)
            .Read("sliders", c.sliders)
            .Read("rawImages", c.rawImages)
            .Read("containers", c.containers)
            .Read("elements", c.elements)
            .Read("prefabs", c.prefabs);
    });
}  // namespace

}  // namespace Tavel::Core::UI
