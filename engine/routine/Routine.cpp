/*
 * Turns each co_await in a routine into a wait recorded on its RoutineTask. An await_transform
 * overload fills in the wait through Prepare, then await_suspend stores the suspended frame as the
 * one to resume. A nested routine shares its caller's task, so one task follows a whole chain of
 * frames.
 */
#include "engine/routine/Routine.h"

#include <cassert>

#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
using Wait = RoutineTask::Wait;

// Runs before the frame suspends and overwrites every wait field, so nothing of an earlier wait
// remains. A 0.5 s wait made at time 2.0 stores 2.5 in until.
Routine::promise_type::WaitAwaiter Prepare(RoutineTask* task, Wait wait, double until = 0.0,
                                           std::function<bool()> condition = {}) {
    assert(task && "a Routine must be started with StartCoroutine before it can wait");
    const TimeState& time = Time::State();
    task->wait = wait;
    task->frame = time.frameCount;
    task->until = until;
    task->condition = std::move(condition);
    return {task};
}
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // Set before the caller runs on, as the caller may destroy this finished frame at once.
        if (p.task) p.task->current = p.continuation;
        return p.continuation;
    }
    // An outermost routine gives control back to the caller of resume(). Its frame stays
    // suspended, so done() and the stored exception can still be read.
    return std::noop_coroutine();
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    task->current = h;
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForNextFrame) {
    return Prepare(task, Wait::NextFrame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds wait) {
    return Prepare(task, Wait::Seconds, Time::State().time + wait.seconds);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(
    WaitForSecondsRealtime wait) {
    return Prepare(task, Wait::Realtime, Time::State().realtimeSinceStartup + wait.seconds);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return Prepare(task, Wait::EndOfFrame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
    return Prepare(task, Wait::Until, 0.0, std::move(wait.condition));
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitWhile wait) {
    return Prepare(task, Wait::While, 0.0, std::move(wait.condition));
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine& nested) {
    // The nested frame stays owned by `nested`, which lives in the awaiting frame until it
    // resumes, so stopping the outer routine destroys the inner one too.
    return {nested.handle_, task};
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(
    std::coroutine_handle<> parent) noexcept {
    child.promise().continuation = parent;
    // The child's own waits are recorded on this task, and deeper routines get it the same way.
    child.promise().task = task;
    if (task) task->current = child;
    return child;
}

}  // namespace engine
