// Copying a template of 10 objects and 15 components, as a stage copies its gates and
// obstacles while it is built (goal: under 50 us per copy), and loading that template from its
// file the first time (read, parse, check, build its prototype), as a screen's first opening
// does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"

namespace {

using namespace engine;

// Stands in for a game view component: plain fields plus two object references, which the template
// writes as paths such as "Frame/Positive", so loading and copying have links to resolve as well
// as values.
struct BenchView : Component {
    int value = 0;
    std::string label;
    Color tint;
    GameObject* positive = nullptr;
    GameObject* negative = nullptr;
    // Gives a copy some start-up work with a visible result: one Awake turns the template's value
    // of 10 into 11.
    void Awake() override { value += 1; }
};
struct BenchSpin : Component {
    float speed = 0;
    glm::vec3 axis{0, 1, 0};
    // Deliberately empty: neither benchmark here steps the world, so the override gives the type
    // an Update without adding per-frame work.
    void Update() override {}
};
struct BenchLabel : Component {
    std::string text;
    float size = 1;
    // A link to a component, where BenchView links to objects. Left, Right and Thumbnail name no
    // owner in the template.
    BenchView* owner = nullptr;
};

// The registrars are namespace-scope objects, so they exist before main runs the first load. The
// type name and each field key must match the spelling in kTemplate.
ComponentRegistrar<BenchView> viewReg("BenchView", [](BenchView& c, FieldReader& r) {
    r.Read("value", c.value).Read("label", c.label).Read("tint", c.tint);
    r.Read("positive", c.positive).Read("negative", c.negative);
});
ComponentRegistrar<BenchSpin> spinReg("BenchSpin", [](BenchSpin& c, FieldReader& r) {
    r.Read("speed", c.speed).Read("axis", c.axis);
});
ComponentRegistrar<BenchLabel> labelReg("BenchLabel", [](BenchLabel& c, FieldReader& r) {
    r.Read("text", c.text).Read("size", c.size).Read("owner", c.owner);
});

// Root + 9 descendants; 15 components in all.
const char* kTemplate = R"({
  "name": "Gate",
  "transform": {"position": [0, 0, 5], "rotation": [0, 90, 0]},
  "components": [
    {"type": "BenchView", "value": 10, "label": "ARM", "tint": "#ff8000",
     "positive": "Frame/Positive", "negative": "Frame/Negative"},
    {"type": "BenchSpin", "speed": 2, "axis": [0, 1, 0]}
  ],
  "children": [
    {"name": "Frame", "components": [{"type": "BenchSpin", "speed": 1}], "children": [
      {"name": "Positive", "components": [{"type": "BenchLabel", "text": "+", "owner": ""}]},
      {"name": "Negative", "active": false, "components": [{"type": "BenchLabel", "text": "-", "owner": ""}]},
      {"name": "Left", "transform": {"position": [-1, 0, 0]}, "components": [{"type": "BenchSpin"}, {"type": "BenchLabel", "text": "L"}]},
      {"name": "Right", "transform": {"position": [1, 0, 0]}, "components": [{"type": "BenchSpin"}, {"type": "BenchLabel", "text": "R"}]}
    ]},
    {"name": "Label", "transform": {"position": [0, 2, 0]}, "components": [
      {"type": "BenchLabel", "text": "+10", "size": 2, "owner": ""}, {"type": "BenchSpin", "speed": 0.5}]},
    {"name": "Name", "transform": {"position": [0, 2.5, 0]}, "components": [{"type": "BenchLabel", "text": "ARM", "owner": ""}]},
    {"name": "Thumbnail", "components": [{"type": "BenchLabel", "text": "pic"}, {"type": "BenchSpin"}]},
    {"name": "Puff", "components": [{"type": "BenchSpin"}]}
  ]
})";

// The template above as "Prefabs/Gate" in an asset folder of its own, removed at the end.
struct TemplateFolder {
    // The member dir is initialised before this body runs, although it is declared below. The
    // temporary stream closes at the end of its statement, so the file is complete before a load
    // can look for it.
    TemplateFolder() {
        std::filesystem::create_directories(dir / "Prefabs");
        std::ofstream(dir / "Prefabs" / "Gate.prefab.json") << kTemplate;
        Assets::SetRoots({dir});
    }
    ~TemplateFolder() { std::filesystem::remove_all(dir); }
    // The random suffix keeps simultaneous runs, and repeated calls of one benchmark function, out
    // of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("flexrun-bench-" + std::to_string(std::random_device()()));
};

// The prefab is loaded before the loop, so the timing covers Instantiate and a push_back that
// never reallocates, because the copies are capped at the reserved 1024.
void BM_InstantiateTemplate(benchmark::State& state) {
    World world;
    const TemplateFolder folder;
    auto prefab = Assets::Load<Prefab>("Prefabs/Gate");
    GameObject* parent = GameObject::Create("Course");
    std::vector<GameObject*> copies;
    copies.reserve(1024);
    for (auto _ : state) {
        copies.push_back(Instantiate(*prefab, parent));
        // Bounds the number of live copies under the parent. With 2500 iterations the batch is
        // emptied after copies 1024 and 2048, leaving 452 at the end. Pausing once per batch also
        // spreads the timer's own overhead over 1024 copies.
        if (copies.size() == 1024) {
            state.PauseTiming();
            for (GameObject* c : copies) DestroyImmediate(c);
            copies.clear();
            state.ResumeTiming();
        }
    }
    // Counted from the loaded prefab, so the report shows if an edit to the template changes the
    // 10 objects or 15 components.
    std::size_t components = 0;
    for (const auto& node : prefab->nodes()) components += node.components.size();
    state.counters["objects"] = static_cast<double>(prefab->nodes().size());
    state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void BM_LoadTemplate(benchmark::State& state) {
    World world;
    const TemplateFolder folder;
    for (auto _ : state) {
        auto prefab = Assets::Load<Prefab>("Prefabs/Gate");
        benchmark::DoNotOptimize(prefab.get());
        state.PauseTiming();
        // Both steps come before the next Load: the local handle is dropped, then the cache is
        // emptied, so each iteration builds the prefab again instead of finding the last one.
        prefab.reset();
        Assets::ClearCache();
        state.ResumeTiming();
    }
    // Reports throughput in template bytes per second, taking one full read of the text per
    // iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::string(kTemplate).size()));
}
BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
