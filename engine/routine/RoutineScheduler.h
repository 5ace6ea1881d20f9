#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/time/Time.h"

namespace engine {

class Component;

// One started routine: its outermost frame, the innermost frame to resume and what it waits for.
struct RoutineTask {
    enum class Wait : std::uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While };
    std::uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> current;
    Component* owner = nullptr;  // checked through ownerToken before use
    std::weak_ptr<const void> ownerToken;
    Wait wait = Wait::None;
    std::int64_t frame = 0;  // frame of the wait
    double until = 0.0;
    std::function<bool()> condition;
    bool stopped = false;
    bool running = false;
};

// Runs the routines of one World. Stopped routines are only marked; their frames are destroyed at
// Compact (end of frame), so a routine may stop itself or others while running.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine now up to its first wait; owner may be null.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t activeCount() const;

    // Resumes the routines whose wait is over: frame waits, seconds and conditions.
    void RunFrame();
    // Resumes the routines waiting for the end of the frame.
    void RunEndOfFrame();
    // Destroys the frames of finished and stopped routines.
    void Compact();
    // Stops and destroys every routine (World teardown).
    void Clear();

private:
    bool Ready(const RoutineTask& task, bool endOfFrame) const;
    void Resume(RoutineTask& task);
    void Run(bool endOfFrame);

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> finished_;  // Compact's list, kept for its storage
    std::uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
