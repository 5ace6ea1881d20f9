// The UI drawn for real through the GL renderer. It lives with the renderer's tests so that the
// UI's own tests need no GL context and link no window or EGL library.
#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeImage;
using testing::MakeRect;

// Drawn for real through the GL renderer into an offscreen frame of a tenth of the reference.
TEST(CanvasRendering, AnImageAFilledBarAndTextShowOverTheScene) {
    World world;
    std::string why;
    auto surface = OffscreenSurface::Create(world, {108, 192}, &why);
    if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
    GameObject* cam = GameObject::Create("Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();

    Canvas* canvas = MakeCanvas("Screen", 21);
    GameObject& root = canvas->gameObject();
    MakeImage(root, "Panel", {0, 0}, {540, 960})->color = Color::red();
    // A picture tinted by its colour: white texels times blue. (A software rasteriser's fast
    // path has drawn texture times colour black, with the shader's inputs in another order.)
    engine::Image white(2, 2);
    std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
    Image* picture = MakeImage(root, "Picture", {540, 480}, {540, 480});
    picture->sprite = Sprite::Create(std::make_shared<Texture2D>(std::move(white)));
    picture->color = Color::blue();
    // Another kind of picture (sides not powers of two), which the renderer may draw with a
    // program of its own in the same frame.
    engine::Image odd(3, 3);
    std::fill(odd.rgba.begin(), odd.rgba.end(), std::uint8_t{255});
    Image* second = MakeImage(root, "Second", {0, 480}, {540, 480});
    second->sprite = Sprite::Create(std::make_shared<Texture2D>(std::move(odd)));
    second->color = Color::green();
    Image* bar = MakeImage(root, "Bar", {0, 1200}, {1080, 200});
    bar->color = Color::green();
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.5f;
    auto* label =
        MakeRect(root, "Label", {0, 1500}, {1080, 400})->gameObject().AddComponent<Text>();
    label->text = "88";
    label->fontSize = 380;
    label->alignment = TextAnchor::MiddleCenter;

    world.Step(0.02f);
    const engine::Image frame = surface->ReadScreen();  // rows from the top
    auto at = [&](int x, int yUp) {
        const std::uint8_t* p = frame.Pixel(x, frame.height - 1 - yUp);
        return glm::ivec3(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(20, 40), glm::ivec3(255, 0, 0));   // the panel, lower-left quarter
    EXPECT_EQ(at(80, 40), glm::ivec3(0, 0, 0));     // beside it: the cleared scene
    EXPECT_EQ(at(80, 70), glm::ivec3(0, 0, 255));   // the tinted picture above that
    EXPECT_EQ(at(20, 70), glm::ivec3(0, 255, 0));   // and the other one beside it
    EXPECT_EQ(at(20, 130), glm::ivec3(0, 255, 0));  // the filled half of the bar
    EXPECT_EQ(at(80, 130), glm::ivec3(0, 0, 0));    // its empty half
    int lit = 0;                                    // the label's glyphs, white
    for (int y = 150; y < 190; ++y)
        for (int x = 0; x < 108; ++x) lit += at(x, y).x > 200 && at(x, y).y > 200 ? 1 : 0;
    EXPECT_GT(lit, 50);
}

}  // namespace
}  // namespace engine::ui
