// Feeds outside text to the readers of the game's JSON assets that are not templates: the
// material reader and every data asset type the game registers (gates, the roster, the sound
// catalogue). Every input must either load or fail with AssetError. Each input gets a fresh
// World whose only asset folder is a scratch one, so references to other assets resolve to
// nothing there and nothing cached carries over.
#include <cstdint>
#include <fstream>
#include <string>

#include "core/sound/SoundLocalAssets.h"
#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempDir.h"
#include "engine/render/Material.h"
#include "game/runner/CharacterStorage.h"
#include "game/stage/gates/GateData.h"

namespace {

template <class T>
void TryLoad(const std::string& path) {
    try {
        engine::Assets::Load<T>(path);
    } catch (const engine::AssetError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::TempDir dir("flexrun-asset-json-fuzz");
    for (const char* file : {"Fuzz.mat.json", "Fuzz.asset.json"}) {
        std::ofstream out(dir.path() / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::World world;
    engine::LogCapture quiet;
    engine::Assets::SetRoots({dir.path()});
    TryLoad<engine::Material>("Fuzz");
    TryLoad<GateData>("Fuzz");
    TryLoad<CharacterStorage>("Fuzz");
    TryLoad<Tavel::Core::Sound::SoundLocalAssets>("Fuzz");
    return 0;
}
