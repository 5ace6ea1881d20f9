// A screen of 200 elements laid out and turned into its draw list, as every frame does.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/loop/World.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Both anchors and the pivot sit on the same corner, so the rect doesn't stretch with its parent:
// `at` is a plain offset from that corner and `size` is the full width and height.
RectTransform* MakeRect(GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->SetAnchoredPosition(at);
    rt->sizeDelta = size;
    return rt;
}

// 200 elements: 40 rows in a vertical group, each a panel image with a label, a filled gauge,
// a button with its own caption (5 per row).
Canvas* BuildScreen() {
    SetScreenSize(1080, 1920);
    GameObject* screen = GameObject::Create("Screen");
    screen->AddComponent<RectTransform>();
    auto* canvas = screen->AddComponent<Canvas>();
    canvas->SetSortingOrder(21);
    // The column has room for every row: 40 rows of 40 plus 39 gaps of 4 make 1756, within its
    // height of 1840. It and the screen object come on top of the 200 elements.
    RectTransform* column = MakeRect(*screen, "Column", {40, 40}, {1000, 1840});
    auto* group = column->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    group->childForceExpandWidth = true;
    for (int i = 0; i < 40; ++i) {
        // The position is left at zero because the vertical group places the rows.
        RectTransform* row = MakeRect(column->gameObject(), "Row", {0, 0}, {1000, 40});
        row->gameObject().AddComponent<ui::Image>()->color = Color::gray();
        row->gameObject().AddComponent<LayoutElement>()->preferredHeight = 40;
        // Inside a row the parts lie side by side without overlap: label from 10 to 310, gauge
        // from 320 to 720, button from 740 to 990, in a width of 1000.
        auto* label = MakeRect(row->gameObject(), "Label", {10, 0}, {300, 40})
                          ->gameObject()
                          .AddComponent<Text>();
        label->text = "Row " + std::to_string(i);
        label->fontSize = 30;
        auto* gauge = MakeRect(row->gameObject(), "Gauge", {320, 8}, {400, 24})
                          ->gameObject()
                          .AddComponent<ui::Image>();
        gauge->type = ui::Image::Type::Filled;
        // The cast keeps this from being an integer division, which would give 0 for every row.
        // Fills run from 0 in row 0 to 0.975 in row 39.
        gauge->fillAmount = static_cast<float>(i) / 40.0f;
        RectTransform* btn = MakeRect(row->gameObject(), "Button", {740, 0}, {250, 40});
        btn->gameObject().AddComponent<ui::Image>();
        btn->gameObject().AddComponent<Button>();
        auto* caption = MakeRect(btn->gameObject(), "Caption", {0, 0}, {250, 40})
                            ->gameObject()
                            .AddComponent<Text>();
        caption->text = "Go";
        caption->fontSize = 30;
        caption->alignment = TextAnchor::MiddleCenter;
    }
    return canvas;
}

void BM_LayoutAndDrawList200(benchmark::State& state) {
    World world;
    Canvas* canvas = BuildScreen();
    UiDrawList list;
    canvas->FillDrawList(list);  // warm the font atlas and text measures
    for (auto _ : state) {
        // Emptied on each pass so that quads don't pile up over the iterations; the counter below
        // then reports the quads of one frame.
        list.Clear();
        canvas->FillDrawList(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_LayoutAndDrawList200)->Unit(benchmark::kMicrosecond);

void BM_RaycastOver200(benchmark::State& state) {
    World world;
    BuildScreen();
    // No frame is stepped in this benchmark, so the layout is brought up to date once here, and
    // the loop times the raycast alone.
    Canvas::ForceUpdateCanvases();
    // An x of 900 is 860 into the column, which falls within the span of the buttons.
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Raycast({900, 1000}));
}
BENCHMARK(BM_RaycastOver200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
