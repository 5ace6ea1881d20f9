// Feeds outside bytes to the saved-record store as a stored value, and (encrypted) as the
// record text inside one, for every record type. Nothing may crash or hang; a valid value is
// read as it is, silently. Damage is logged (tagged with the record's key), the damaged value
// is kept under a key of its own, and the record held (the default when the text as a whole
// is unusable, otherwise its readable fields) is playable and stored, so that the next read
// finds it.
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
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace {

[[noreturn]] void Broken(std::string_view what, std::string_view type) {
    std::fprintf(stderr, "records_fuzz: %.*s for %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(type.size()), type.data());
    std::abort();
}

template <class T>
bool Playable(const T& record) {
    if constexpr (requires { T::Unplayable(record); })
        return T::Unplayable(record).empty();
    else
        return true;
}

template <class T>
void Check(const std::string& stored) {
    using Store = Project::DataManager<T>;
    engine::Prefs& prefs = engine::Prefs::Current();
    prefs.Set(T::typeName, stored);
    Store::Clear();
    const std::string damagedPrefix = std::string(T::typeName) + ".damaged-";
    const std::size_t keptBefore = prefs.Keys(damagedPrefix).size();

    // What an independent decode says about the value.
    bool valid = true, usableText = false;
    T expected{};
    try {
        const std::string text = Project::EncryptUtils::Decrypt(stored);
        usableText = engine::Json::parse(text).is_object();
        expected = Project::RecordJson::Read<T>(text);
        valid = Playable(expected);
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
    if (log.Lines().empty()) Broken("damage was not logged", T::typeName);
    for (const auto& line : log.Lines())
        if (line.tag != T::typeName) Broken("damage was logged under another tag", T::typeName);
    if (!usableText && !(data == T{}))
        Broken("an unusable text did not give the default record", T::typeName);
    if (!Playable(data)) Broken("the repaired record is not playable", T::typeName);
    const std::string repaired = prefs.Get(T::typeName);
    if (!(Project::RecordJson::Read<T>(Project::EncryptUtils::Decrypt(repaired)) == data))
        Broken("the repaired record was not stored", T::typeName);
    if (!stored.empty() && prefs.Keys(damagedPrefix).size() != keptBefore + 1)
        Broken("the damaged value was not kept under a key of its own", T::typeName);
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
