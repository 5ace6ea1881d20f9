// Feeds outside bytes to the template reader, the data-asset field reader and the animation
// graph reader. Every input must either load or fail with AssetError; a loaded template must
// copy into the scene and run a frame without crashing. Each input gets a fresh World, so
// nothing cached carries over.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace {

using namespace engine;

enum class FuzzKind { A = 0, B = 1 };

struct FuzzRecord {
    int n = 0;
    std::string s;
};
void ReadFields(FuzzRecord& r, FieldReader& reader) {
    reader.Read("n", r.n).Read("s", r.s);
}

// One component with a field of every form the reader knows.
struct FuzzTarget : Component {
    bool b = false;
    int i = 0;
    std::uint8_t u8 = 0;
    float f = 0;
    std::string s;
    FuzzKind kind = FuzzKind::A;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    glm::quat q{1, 0, 0, 0};
    Color c;
    std::vector<int> list;
    std::vector<FuzzRecord> records;
    GameObject* object = nullptr;
    Ref<GameObject> objectRef;
    Transform* transformRef = nullptr;
    FuzzTarget* other = nullptr;
    Ref<FuzzTarget> otherRef;
    std::shared_ptr<Prefab> prefab;
};

ComponentRegistrar<FuzzTarget> fuzzReg("FuzzTarget", [](FuzzTarget& t, FieldReader& r) {
    r.Read("b", t.b).Read("i", t.i).Read("u8", t.u8).Read("f", t.f).Read("s", t.s);
    r.Read("kind", t.kind).Read("v2", t.v2).Read("v3", t.v3).Read("v4", t.v4).Read("q", t.q);
    r.Read("c", t.c).Read("list", t.list).Read("records", t.records).Read("object", t.object);
    r.Read("objectRef", t.objectRef).Read("transform", t.transformRef).Read("other", t.other);
    r.Read("otherRef", t.otherRef).Read("prefab", t.prefab);
});
EnumRegistrar<FuzzKind> fuzzKinds({{"A", FuzzKind::A}, {"B", FuzzKind::B}});

void TryTemplate(const std::string& text) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception&) {
        return;
    }
    std::shared_ptr<Prefab> prefab;
    try {
        prefab = std::make_shared<Prefab>("Prefabs/Fuzz", "Fuzz.prefab.json", std::move(document));
        prefab->prototype();
    } catch (const AssetError&) {
        return;
    }
    GameObject* copy = Instantiate(*prefab);
    if (!copy) std::abort();
    World::Current().Step(0.02f);
    Destroy(copy);
    World::Current().Step(0.02f);
}

void TryDataAsset(const std::string& text) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception&) {
        return;
    }
    FieldReader::Context context;
    context.file = "Fuzz.asset.json";
    context.owner = "FuzzRecord";
    context.checkUnknown = true;
    try {
        FieldReader reader(document, context);
        std::vector<FuzzRecord> records;
        FuzzRecord record;
        reader.Read("records", records).Read("n", record.n).Read("s", record.s);
        reader.CheckAllRead();
    } catch (const AssetError&) {
    }
}

void TryController(const std::string& text) {
    try {
        AnimatorController::Parse(text, "Fuzz.controller.json", "Controllers/Fuzz");
    } catch (const AssetError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    engine::LogCapture quiet;  // component callbacks may log; keep the fuzzer's output clean
    // No asset folder: references to assets resolve to nothing, never to the real files.
    engine::Assets::SetRoots({});
    TryTemplate(text);
    TryDataAsset(text);
    TryController(text);
    return 0;
}
