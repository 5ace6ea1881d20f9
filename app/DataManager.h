#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/EncryptUtils.h"
#include "app/RecordJson.h"
#include "core/model-view/SimpleSubject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProcessState.h"

namespace Project {

// The store of one record type: hands out the single live record, loads it lazily on first use,
// writes it back on Save and announces each Save. Until StartRealMode it never touches the
// preference storage and works on a default record, so previews cannot read or overwrite saved
// progress. The state is per record type and belongs to the current World (process-wide in the
// game). Main thread only.
template <Record T>
class DataManager {
public:
    DataManager() = delete;

    // Raised after every Save, in either mode. Created with the store and never replaced: the
    // handle returned shares the store's subscriber list, and assigning to it changes nothing.
    static Tavel::Core::SimpleSubject DataUpdated() { return State().dataUpdated; }

    static bool IsRealMode() { return State().isRealMode; }

    // There is no way back. A record already held is kept (and a later Save stores it).
    static void StartRealMode() { State().isRealMode = true; }

    // The held record, loaded or created on first use; change its fields in place, then Save.
    // In real mode a missing or damaged stored value is logged (as an ordinary message, tagged
    // with the record's key), replaced by the default record and that default is stored at
    // once. Damage may also be of single fields: a field of the wrong type, or a value the game
    // cannot play (see the record's Unplayable), is logged and set back to its default while the
    // other fields are kept, and the repaired record is stored. Every damaged value is first
    // kept under a key of its own, "<key>.damaged-<UTC time>", so no damage overwrites an
    // earlier one. A failure of the storage itself (an unreadable database) is not damage: it
    // is thrown, and nothing is overwritten.
    // The reference stays valid until the World ends, even across Clear (a cleared record is
    // retired, not destroyed), but it then no longer is the store's record.
    static T& Data() {
        auto& state = State();
        if (state.data) return *state.data;
        if (!state.isRealMode) {
            state.data = std::make_unique<T>();
            return *state.data;
        }
        engine::Prefs& prefs = engine::Prefs::Current();
        const std::string key(T::typeName);
        const std::string stored = prefs.Get(key, "");
        std::vector<std::string> damaged;
        try {
            T record = RecordJson::ReadFieldByField<T>(EncryptUtils::Decrypt(stored), damaged);
            if constexpr (requires { T::Unplayable(record); }) {
                for (const auto& [field, problem] : T::Unplayable(record)) {
                    damaged.push_back(std::string(T::typeName) + "." + std::string(field) + ": " +
                                      problem);
                    RecordJson::ResetField(record, field);
                }
            }
            state.data = std::make_unique<T>(std::move(record));
        } catch (const std::exception& e) {
            damaged.assign(1, e.what());
        }
        for (const std::string& problem : damaged) engine::Log::Info(T::typeName, problem);
        if (!damaged.empty() && !stored.empty()) prefs.SetUnique(key + ".damaged-", stored);
        if (!state.data) state.data = std::make_unique<T>();
        if (!damaged.empty()) Save();
        return *state.data;
    }

    // In real mode writes the held record under its key (replacing the old value; committed
    // and synced before returning); then raises DataUpdated. With no record held there is
    // nothing to write and the stored value is left as it is. Failures of the serialiser, the
    // cipher or the storage reach the caller, and DataUpdated is not raised then.
    static void Save() {
        auto& state = State();
        if (state.isRealMode && state.data) {
            const std::string value = EncryptUtils::Encrypt(RecordJson::Write(*state.data));
            engine::Prefs::Current().Set(T::typeName, value);
        }
        state.dataUpdated.OnNext();
    }

    // Told how a save in the background ended: nothing once the record was committed, else
    // what the cipher or the storage threw.
    using SaveDone = std::function<void(const std::exception* failure)>;

    // As Save, but the cipher and the storage's write (and its sync) run on the storage's own
    // thread, so the frame that saves waits for neither. The record's text is made here, from
    // the record as it is now, and the serialiser's failures are thrown here; DataUpdated is
    // raised at once. `done` is called on this thread the next time the storage is used or
    // settled (engine::Prefs::Settle); reads of the stored value, here or in the storage, see
    // the write. Out of real mode there is nothing to write, and `done` is called at once.
    static void SaveInBackground(SaveDone done) {
        auto& state = State();
        if (state.isRealMode && state.data) {
            engine::Prefs::Current().SetInBackground(
                std::string(T::typeName),
                [text = RecordJson::Write(*state.data)] { return EncryptUtils::Encrypt(text); },
                [done = std::move(done)](std::exception_ptr failure) {
                    if (!done) return;
                    if (!failure) return done(nullptr);
                    try {
                        std::rethrow_exception(failure);
                    } catch (const std::exception& e) {
                        done(&e);
                    } catch (...) {
                        const std::runtime_error unknown("an unknown failure");
                        done(&unknown);
                    }
                });
        } else if (done) {
            done(nullptr);
        }
        state.dataUpdated.OnNext();
    }

    // Forgets the held record, so the next Data loads again; the stored value is untouched.
    static void Clear() {
        auto& state = State();
        if (state.data) state.retired.push_back(std::move(state.data));
    }

    // Removes the stored value (in either mode), then Clear. DataUpdated is not raised.
    static void Delete() {
        engine::Prefs::Current().Delete(T::typeName);
        Clear();
    }

private:
    struct StoreState {
        Tavel::Core::SimpleSubject dataUpdated;
        bool isRealMode = false;
        std::unique_ptr<T> data;
        // Records handed out before a Clear: callers may still hold references to them.
        std::vector<std::unique_ptr<T>> retired;
    };
    static StoreState& State() { return engine::ProcessState::Current().Get<StoreState>(); }
};

}  // namespace Project
