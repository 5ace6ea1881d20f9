#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Typed slots for state that the game treats as process-wide (screen history, stores, sound
// manager, singletons, the global random source). Each World owns one set and makes it
// current, so a fresh World starts clean; outside any World a process default is used.
class ProcessState {
public:
    ProcessState() = default;
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    // Destroys every slot, newest first.
    void Clear();

    // The slot of type T, default-constructed on first use.
    template <class T>
    T& Get() {
        const std::size_t index = IndexOf<T>();
        if (index >= slots_.size()) slots_.resize(index + 1);
        if (!slots_[index]) {
            auto holder = std::make_unique<Holder<T>>();
            T& value = holder->value;
            slots_[index] = std::move(holder);
            order_.push_back(index);
            return value;
        }
        return static_cast<Holder<T>*>(slots_[index].get())->value;
    }

    // The slot of type T if it was ever used, else nullptr.
    template <class T>
    T* Find() {
        const std::size_t index = IndexOf<T>();
        if (index >= slots_.size() || !slots_[index]) return nullptr;
        return &static_cast<Holder<T>*>(slots_[index].get())->value;
    }

    // The set in use: the current World's, or the process default when there is none.
    static ProcessState& Current();
    static void SetCurrent(ProcessState* state);

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder final : HolderBase {
        T value{};
    };

    static std::size_t NextIndex();
    template <class T>
    static std::size_t IndexOf() {
        static const std::size_t index = NextIndex();
        return index;
    }

    std::vector<std::unique_ptr<HolderBase>> slots_;
    std::vector<std::size_t> order_;  // creation order; slots are destroyed in reverse
};

}  // namespace engine
