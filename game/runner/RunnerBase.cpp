/*
 * Moves a figure along its course one frame at a time. Update hands over to the virtual Loop,
 * which a derived class may replace whole while sharing the same state. The default step updates
 * speed, then progress, then lane, and places the object last, so its position reflects the
 * current frame.
 */
#include "game/runner/RunnerBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldReader.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

RunnerBase::RunnerBase() = default;

void RunnerBase::SetCurSpeed(float value) {
    curSpeed = std::clamp(value, 0.0f, maxSpeed);
}

void RunnerBase::StartRun() {
    isStarted = true;
    if (anim) anim->SetBool("Run", true);
}

void RunnerBase::SetCourseData(std::shared_ptr<const CourseData> course, float targetLane) {
    courseData = std::move(course);
    lane = targetLane;
}

void RunnerBase::Update() {
    Loop();
}

void RunnerBase::Loop() {
    if (!isStarted) return;
    if (!courseData) throw std::logic_error(gameObject().name + ": started without a course");

    // Speed changes before it is used: from rest, a 0.02 s frame gives 0.1 and advances progress
    // by 0.002.
    curSpeed = std::clamp(curSpeed + accelerator * engine::Time::deltaTime(), 0.0f, maxSpeed);
    progress += curSpeed * engine::Time::deltaTime();

    const int count = courseData->count();
    if (!(progress >= static_cast<float>(count))) {
        // Ease towards the target lane at 10 lane units per second without overshooting.
        const float step = 10.0f * engine::Time::deltaTime();
        const float diff = lane - currentLane;
        if (std::abs(diff) <= step)
            currentLane = lane;
        else
            currentLane += diff > 0.0f ? step : -step;

        const CoursePoint p = courseData->GetPointAt(progress, currentLane);
        transform().SetPosition(p.position());
        transform().SetLocalEulerAngles({0.0f, p.orientation(), 0.0f});
        // Standing exactly on the last point also counts as the goal. With 50 points, 49.0 falls
        // through to raise it, while 49.6 returns and waits for 50.
        if (progress != static_cast<float>(count - 1)) return;
    }
    if (!ReachGoal.Value()) ReachGoal.SetValue(true);
}

void RunnerBase::ReadBaseFields(RunnerBase& runner, engine::FieldReader& reader) {
    reader.Read("anim", runner.anim);
}
