// Readers of the authored fields of the user-interface components, so that screen templates
// can carry them. Kept together because the controls share their base's fields.
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

// Padding written as {"left": 10, "right": 10, "top": 20, "bottom": 20}.
void ReadFields(RectOffset& p, FieldReader& r) {
    r.Read("left", p.left).Read("right", p.right).Read("top", p.top).Read("bottom", p.bottom);
}

namespace {

// TextAnchor's names are registered with the render components (world text uses it too).
const EnumRegistrar<CanvasScaleMode> scaleNames(
    {{"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize},
     {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize}});
// Static objects like these do their work by being constructed; no other code here refers to them.
// Within this file they are initialised from top to bottom, so the enum names are in place before
// the component readers below are registered.
const EnumRegistrar<Image::Type> imageTypeNames({{"Simple", Image::Type::Simple},
                                                 {"Filled", Image::Type::Filled},
                                                 {"Sliced", Image::Type::Sliced}});
const EnumRegistrar<Image::FillMethod> fillNames({{"Horizontal", Image::FillMethod::Horizontal},
                                                  {"Vertical", Image::FillMethod::Vertical}});
// "Overflow" is a name in this list and in the next one. Each list belongs to its own enum type,
// so the type of the field being read decides which value the word stands for.
const EnumRegistrar<Text::HorizontalOverflow> hOverflowNames(
    {{"Wrap", Text::HorizontalOverflow::Wrap}, {"Overflow", Text::HorizontalOverflow::Overflow}});
const EnumRegistrar<Text::VerticalOverflow> vOverflowNames(
    {{"Truncate", Text::VerticalOverflow::Truncate},
     {"Overflow", Text::VerticalOverflow::Overflow}});
const EnumRegistrar<ContentSizeFitter::FitMode> fitNames(
    {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
     {"MinSize", ContentSizeFitter::FitMode::MinSize},
     {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});

// Shared by Image, RawImage and Text, which call it before reading their own fields.
void ReadGraphic(Graphic& g, FieldReader& r) {
    r.Read("color", g.color).Read("raycastTarget", g.raycastTarget);
}

void ReadSelectable(Selectable& s, FieldReader& r) {
    r.Read("targetGraphic", s.targetGraphic)
        .Read("normalColor", s.normalColor)
        .Read("pressedColor", s.pressedColor)
        .Read("disabledColor", s.disabledColor);
    // The state sits behind a setter, so it is read into a local first. The local starts from the
    // present state: if Read stores nothing in it, SetInteractable is handed what the component
    // already had.
    bool interactable = s.interactable();
    r.Read("interactable", interactable);
    s.SetInteractable(interactable);
}

// A sprite is authored as the path of its texture and covers all of it.
void ReadSprite(std::shared_ptr<Sprite>& sprite, FieldReader& r, std::string_view field) {
    // A template without the field leaves the sprite alone. Without this check the local texture
    // would stay null and the last line would wipe a sprite set earlier. A field that is there but
    // yields no texture does clear the sprite.
    if (!r.Has(field)) return;
    std::shared_ptr<Texture2D> texture;
    r.Read(field, texture);
    sprite = texture ? Sprite::Create(texture) : nullptr;
}

// The whole reader of both layout groups, so a field added here becomes available to the vertical
// and the horizontal one alike.
void ReadGroup(HorizontalOrVerticalLayoutGroup& g, FieldReader& r) {
    r.Read("padding", g.padding)
        .Read("spacing", g.spacing)
        .Read("childAlignment", g.childAlignment)
        .Read("childControlWidth", g.childControlWidth)
        .Read("childControlHeight", g.childControlHeight)
        .Read("childForceExpandWidth", g.childForceExpandWidth)
        .Read("childForceExpandHeight", g.childForceExpandHeight);
}

const ComponentRegistrar<RectTransform> rectReg("RectTransform",
                                                [](RectTransform& c, FieldReader& r) {
                                                    r.Read("anchorMin", c.anchorMin)
                                                        .Read("anchorMax", c.anchorMax)
                                                        .Read("pivot", c.pivot)
                                                        .Read("sizeDelta", c.sizeDelta);
                                                    glm::vec2 at = c.anchoredPosition();
                                                    // The position goes through its setter, and only
                                                    // when the template gives one; otherwise the setter
                                                    // is not called at all. By then the anchors, pivot
                                                    // and size above have been read.
                                                    if (r.Has("anchoredPosition")) {
                                                        r.Read("anchoredPosition", at);
                                                        c.SetAnchoredPosition(at);
                                                    }
                                                });

// overrideSorting lets a nested canvas draw on its own, and sortingOrder then ranks it among the
// others in RootCanvasesInOrder().
const ComponentRegistrar<Canvas> canvasReg("Canvas", [](Canvas& c, FieldReader& r) {
    r.Read("sortingOrder", c.sortingOrder)
        .Read("overrideSorting", c.overrideSorting)
        .Read("scaleMode", c.scaleMode)
        .Read("referenceResolution", c.referenceResolution);
});

const ComponentRegistrar<Image> imageReg("Image", [](Image& c, FieldReader& r) {
    ReadGraphic(c, r);
    ReadSprite(c.sprite, r, "sprite");
    // "type" names the component in a template, so the image's kind is "imageType".
    r.Read("imageType", c.type)
        .Read("fillMethod", c.fillMethod)
        .Read("fillOrigin", c.fillOrigin)
        .Read("fillAmount", c.fillAmount)
        .Read("border", c.border)
        .Read("borderScale", c.borderScale);
});

const ComponentRegistrar<RawImage> rawReg("RawImage", [](RawImage& c, FieldReader& r) {
    ReadGraphic(c, r);
    // Same rule as in ReadSprite: an absent field keeps the present texture, while one that yields
    // null clears it. Here the texture is stored as it is, with no Sprite round it.
    if (r.Has("texture")) {
        std::shared_ptr<Texture2D> texture;
        r.Read("texture", texture);
        c.texture = texture;
    }
    r.Read("uvRect", c.uvRect);
});

// Only the font's path is stored here; the font itself is obtained through Text::ResolvedFont().
// Writing `text` directly is equivalent to SetText(), which does nothing but assign it.
const ComponentRegistrar<Text> textReg("Text", [](Text& c, FieldReader& r) {
    ReadGraphic(c, r);
    r.Read("text", c.text)
        .Read("font", c.font)
        .Read("fontSize", c.fontSize)
        .Read("lineSpacing", c.lineSpacing)
        .Read("alignment", c.alignment)
        .Read("horizontalOverflow", c.horizontalOverflow)
        .Read("verticalOverflow", c.verticalOverflow)
        .Read("outlineWidth", c.outlineWidth)
        .Read("outlineColor", c.outlineColor);
});

// A button has no authored fields beyond the shared ones, so the base's reader serves as it is.
const ComponentRegistrar<Button> buttonReg("Button", ReadSelectable);

const ComponentRegistrar<Toggle> toggleReg("Toggle", [](Toggle& c, FieldReader& r) {
    ReadSelectable(c, r);
    // Read before the state, because SetIsOnWithoutNotify shows or hides this graphic at once. In
    // the other order the call would act on the previous graphic, and the new one would not match
    // the state until Awake or a later change.
    r.Read("graphic", c.graphic);
    bool on = c.isOn();
    r.Read("isOn", on);
    // The quiet setter keeps loading a template from looking like a tap: with "isOn": true the
    // check mark is shown, but neither onValueChanged nor valueChanged() fires.
    c.SetIsOnWithoutNotify(on);
});

const ComponentRegistrar<Slider> sliderReg("Slider", [](Slider& c, FieldReader& r) {
    ReadSelectable(c, r);
    r.Read("minValue", c.minValue)
        .Read("maxValue", c.maxValue)
        .Read("wholeNumbers", c.wholeNumbers)
        .Read("fillRect", c.fillRect);
    // The value comes last, so whatever SetValue takes from the range or wholeNumbers is already
    // the authored setting and not a default. As with the toggle, the local starts from the
    // present value.
    float value = c.value();
    r.Read("value", value);
    c.SetValue(value);
});

const ComponentRegistrar<LayoutElement> elementReg("LayoutElement", [](LayoutElement& c,
                                                                       FieldReader& r) {
    r.Read("ignoreLayout", c.ignoreLayout)
        .Read("minWidth", c.minWidth)
        .Read("minHeight", c.minHeight)
        .Read("preferredWidth", c.preferredWidth)
        .Read("preferredHeight", c.preferredHeight)
        .Read("flexibleWidth", c.flexibleWidth)
        .Read("flexibleHeight", c.flexibleHeight);
});

const ComponentRegistrar<VerticalLayoutGroup> verticalReg("VerticalLayoutGroup",
                                                          [](VerticalLayoutGroup& c,
                                                             FieldReader& r) { ReadGroup(c, r); });
const ComponentRegistrar<HorizontalLayoutGroup> horizontalReg(
    "HorizontalLayoutGroup", [](HorizontalLayoutGroup& c, FieldReader& r) { ReadGroup(c, r); });
// The two axes are read separately and share one set of names: "horizontalFit": "Unconstrained"
// with "verticalFit": "PreferredSize" is a valid pair.
const ComponentRegistrar<ContentSizeFitter> fitterReg("ContentSizeFitter", [](ContentSizeFitter& c,
                                                                              FieldReader& r) {
    r.Read("horizontalFit", c.horizontalFit).Read("verticalFit", c.verticalFit);
});
// Registered without a reader: a template can name this component but sets no fields on it. The
// same goes for PointerInputModule below.
const ComponentRegistrar<RectMask2D> maskReg("RectMask2D");
const ComponentRegistrar<EventSystem> eventSystemReg("EventSystem", [](EventSystem& c,
                                                                       FieldReader& r) {
    r.Read("pixelDragThreshold", c.pixelDragThreshold);
});
const ComponentRegistrar<PointerInputModule> moduleReg("PointerInputModule");

}  // namespace
}  // namespace engine::ui
