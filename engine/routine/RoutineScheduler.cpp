/*
 * Keeps the started routines in start order and carries each from one wait to the next. Start runs
 * a routine to its first wait; after that Run asks Ready about each task and resumes those whose
 * wait is over. Ending a routine only sets its stopped flag, and Compact later destroys the frame.
 * Whoever sets that flag must also set dirty_, or Compact returns without looking.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
std::string Describe(const RoutineTask& task) {
    // The token is tested first because the owner pointer may dangle once the component is gone.
    if (task.owner && !task.ownerToken.expired())
        return task.owner->TypeName() + " on '" + task.owner->gameObject().Path() + "'";
    return "a routine with no owner";
}
void LogException(const RoutineTask& task, std::exception_ptr e) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Log::Error("Routine", "routine of " + Describe(task) + " threw: " + what);
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->root = routine.Release();
    // Must precede the first Resume: the routine's first co_await needs the task.
    task->root.promise().task = task.get();
    task->current = task->root;
    if (owner) {
        task->owner = owner;
        task->ownerToken = owner->LifeToken();
    }
    // The routine may start others and so reallocate tasks_; the task itself is on the heap and
    // does not move.
    RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));
    // Compact's list keeps room for every task, made now: a frame in which routines end
    // allocates nothing, the first included.
    if (finished_.capacity() < tasks_.capacity()) finished_.reserve(tasks_.capacity());
    Resume(*raw);
    // A routine that ended without waiting still gets a nonzero id, but IsRunning is already false
    // for it.
    return {raw->id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) {
            // A routine that stops itself still runs on to its next wait or its end.
            t->stopped = true;
            dirty_ = true;
        }
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Only addresses are compared, so a null owner stops the routines that have none.
    for (auto& t : tasks_)
        if (t->owner == owner && !t->stopped) {
            t->stopped = true;
            dirty_ = true;
        }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& t : tasks_)
        if (t->id == handle.id) return !t->stopped;
    return false;
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped; }));
}

bool RoutineScheduler::Ready(const RoutineTask& task, bool endOfFrame) const {
    using Wait = RoutineTask::Wait;
    if (task.stopped || task.running) return false;
    // The same frame counts here: a wait begun in RunFrame of frame 5 ends in RunEndOfFrame of
    // frame 5.
    if (endOfFrame) return task.wait == Wait::EndOfFrame && task.frame <= time_.frameCount;
    // Even a wait of zero seconds made in frame 5 is not over before frame 6.
    const bool laterFrame = time_.frameCount > task.frame;
    switch (task.wait) {
        case Wait::NextFrame: return laterFrame;
        case Wait::Seconds: return laterFrame && time_.time >= task.until;
        case Wait::Realtime: return laterFrame && time_.realtimeSinceStartup >= task.until;
        case Wait::Until: return task.condition();
        case Wait::While: return !task.condition();
        case Wait::EndOfFrame:
        case Wait::None: return false;
    }
    return false;
}

void RoutineScheduler::Resume(RoutineTask& task) {
    // A routine without an owner has an empty token, which also reads as expired, hence the test
    // of owner first.
    if (task.owner && task.ownerToken.expired()) {
        task.stopped = true;
        dirty_ = true;
        return;
    }
    // Cleared before resuming, because the next co_await writes its new wait into these fields
    // during resume().
    task.wait = RoutineTask::Wait::None;
    task.condition = nullptr;
    // While this is set, Ready refuses to resume the task again and Compact keeps its frame.
    task.running = true;
    task.current.resume();
    task.running = false;
    // The root is done only when the whole chain is; a nested routine that ends continues its
    // caller within the same resume().
    if (task.root.done()) {
        task.stopped = true;
        dirty_ = true;
        if (task.root.promise().exception) LogException(task, task.root.promise().exception);
    }
}

void RoutineScheduler::Run(bool endOfFrame) {
    const std::size_t count = tasks_.size();  // routines started now wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        bool ready = false;
        // This guards the conditions of WaitUntil and WaitWhile. Exceptions from a routine's body
        // are stored in its promise and logged by Resume.
        try {
            ready = Ready(task, endOfFrame);
        } catch (...) {
            LogException(task, std::current_exception());
            task.stopped = true;
            dirty_ = true;
        }
        if (ready) Resume(task);
    }
}

void RoutineScheduler::RunFrame() { Run(false); }
void RoutineScheduler::RunEndOfFrame() { Run(true); }

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    // Reset before any frame is destroyed, so that a destructor stopping another routine marks the
    // list for the next Compact.
    dirty_ = false;
    // Destroying a frame runs its locals' destructors, which may stop other routines: take the
    // finished ones out first, in order, into a list whose storage is kept, so that a frame in
    // which routines end allocates nothing.
    std::vector<std::unique_ptr<RoutineTask>> finished = std::move(finished_);
    finished.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (!tasks_[i]->stopped || tasks_[i]->running) {
            // Keeps the start order: with A, B, C and B stopped, C moves to slot 1, kept ends at 2
            // and the tail is erased.
            if (kept != i) tasks_[kept] = std::move(tasks_[i]);
            ++kept;
        } else {
            finished.push_back(std::move(tasks_[i]));
        }
    }
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(kept), tasks_.end());
    for (auto& t : finished) t->root.destroy();
    finished.clear();
    finished_ = std::move(finished);
}

void RoutineScheduler::Clear() {
    // Repeats because destructors of a frame's locals may start new routines. Call it from outside
    // any routine, since a running task is never removed.
    while (!tasks_.empty()) {
        for (auto& t : tasks_) t->stopped = true;
        dirty_ = true;
        Compact();
    }
}

}  // namespace engine
