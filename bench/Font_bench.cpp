// Text costs: making one glyph atlas (once per size and outline, the first time a text needs
// it), laying out a label whose size changes every frame (a pop-in tween) and drawing a label
// that did not change (its kept layout).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/loop/World.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayoutCache.h"

namespace {

using namespace engine;

std::vector<std::uint8_t> FontBytes() {
    std::ifstream in(std::filesystem::path(FLEXRUN_BUILD_ASSETS_DIR) / "Fonts/DejaVuSans.ttf",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every character an atlas can hold, as UTF-8.
std::string Latin1() {
    std::string s;
    for (int cp = 32; cp < 256; ++cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

// A new font's first layout, which makes its atlas. Arguments: the atlas size, the outline in
// 1/64 of it, and the text: 0 a gate's label (the atlas holds its glyphs and the digits), 1
// every character (the whole atlas).
void BM_FontAtlasBake(benchmark::State& state) {
    World world;
    const std::vector<std::uint8_t> bytes = FontBytes();
    const int size = static_cast<int>(state.range(0));
    const float outline = static_cast<float>(state.range(1)) * static_cast<float>(size) / 64.0f;
    const std::string text = state.range(2) ? Latin1() : std::string("+10 BODY");
    std::size_t atlasBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto font = Font::FromMemory(bytes, "DejaVuSans");
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            font->Layout(text, size, {}, TextAnchor::MiddleCenter, false, 1.0f, outline));
        atlasBytes = font->atlasBytes();
    }
    state.counters["atlas_KiB"] = static_cast<double>(atlasBytes) / 1024.0;
}
BENCHMARK(BM_FontAtlasBake)
    ->ArgsProduct({{16, 32, 64, 128}, {0, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The title's pop-in: every frame the same text at the next size, atlases already made.
void BM_FontPopInFrame(benchmark::State& state) {
    World world;
    auto font = Font::Default();
    TextLayoutCache cache;
    for (int px = 1; px <= 150; ++px) cache.Get(font, "Day 18", px, {}, TextAnchor::MiddleCenter);
    int px = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Get(font, "Day 18", px, {}, TextAnchor::MiddleCenter));
        px = px % 150 + 1;
    }
}
BENCHMARK(BM_FontPopInFrame);

// A gate label drawn again without a change.
void BM_FontKeptLabelFrame(benchmark::State& state) {
    World world;
    auto font = Font::Default();
    TextLayoutCache cache;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cache.Get(font, "+10", 64, {}, TextAnchor::MiddleCenter, false, 1.0f, 5.0f));
}
BENCHMARK(BM_FontKeptLabelFrame);

}  // namespace

BENCHMARK_MAIN();
