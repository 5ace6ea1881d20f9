// Feeds outside bytes to the saved-record store as a stored value, and (encrypted) as the
// record text inside one, for every record type. Nothing may crash or hang; a value that does
// not decode must be logged once, replaced by the default record and that default stored, so
// that the next read finds a valid record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/DataManager.h"
#include "app/DebugData.h"
#include "app/LocalData.h"
#include "app/PlayerData.h"
#include "app/PreferenceData.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace {

[[noreturn]] void Broken(std::string_view what, std::string_view type) {
    std::fprintf(stderr, "records_fuzz: %.*s for %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(type.size()), type.data());
    std::abort();
}

template <class T>
void Check(const std::string& stored) {
    using Store = Project::DataManager<T>;
    engine::Prefs& prefs = engine::Prefs::Current();
    prefs.Set(T::typeName, stored);
    Store::Clear();

    // What an independent decode says about the value.
    bool valid = true;
    T expected{};
    try {
        expected = Project::RecordJson::Read<T>(Project::EncryptUtils::Decrypt(stored));
    } catch (const std::exception&) {
        valid = false;
    }

    engine::LogCapture log;
    const T& data = Store::Data();
    if (valid) {
        if (!log.Lines().empty()) Broken("a valid value was reported as damaged", T::typeName);
        if (!(data == expected)) Broken("a valid value read differently", T::typeName);
        // What was read must save and read back as itself.
        const std::string text = Project::RecordJson::Write(data);
        if (!(Project::RecordJson::Read<T>(text) == data)) Broken("no round trip", T::typeName);
        return;
    }
    if (log.Lines().size() != 1 || log.Lines()[0].tag != T::typeName)
        Broken("damage was not logged exactly once", T::typeName);
    if (!(data == T{})) Broken("damage did not give the default record", T::typeName);
    const std::string repaired = prefs.Get(T::typeName);
    if (Project::RecordJson::Read<T>(Project::EncryptUtils::Decrypt(repaired)) != T{})
        Broken("the damaged value was not replaced by the default", T::typeName);
}

template <class T>
void CheckBoth(std::string_view input) {
    Check<T>(std::string(input));
    Check<T>(Project::EncryptUtils::Encrypt(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh World per input: each starts from empty stores, and records retired by Clear do
    // not pile up across runs.
    engine::World world;
    engine::Prefs::UseInMemory();
    Project::DataManager<Project::LocalData>::StartRealMode();
    Project::DataManager<Project::PreferenceData>::StartRealMode();
    Project::DataManager<Project::PlayerData>::StartRealMode();
    Project::DataManager<Project::DebugData>::StartRealMode();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckBoth<Project::LocalData>(input);
    CheckBoth<Project::PreferenceData>(input);
    CheckBoth<Project::PlayerData>(input);
    CheckBoth<Project::DebugData>(input);
    return 0;
}
