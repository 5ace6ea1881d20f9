#pragma once

#include <memory>

#include "core/model-view/AbstractView.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Ref.h"
#include "game/course/CourseData.h"

namespace engine {
class Animator;
class FieldReader;
}  // namespace engine

// The motion shared by every figure that runs along the course (the player's runner and the
// followers). Stands still until StartRun; from then on, every frame, it accelerates towards
// its top speed, advances its progress (in course points), eases its lane towards `lane` and
// places its object on the course. Past the end of the course it raises ReachGoal once and
// stops placing the object, so that the stage can move it onto the carpet.
class RunnerBase : public Tavel::Core::AbstractView {
public:
    RunnerBase();

    engine::ReactiveProperty<bool> ReachGoal{false};  // true once the end has been passed
    float lane = 0.0f;                                // target lane, world units from the centre
    engine::Ref<engine::Animator> anim;               // receives "Run"; authored
    std::shared_ptr<const CourseData> courseData;     // the course followed, shared

    float Progress() const { return progress; }
    void SetProgress(float value) { progress = value; }  // unchecked
    bool IsStarted() const { return isStarted; }
    float CurSpeed() const { return curSpeed; }
    // Stores the speed clamped to [0, maxSpeed].
    void SetCurSpeed(float value);
    // The lane the runner is actually at (eased towards `lane`).
    float CurrentLane() const { return currentLane; }

    // Starts moving and turns the run animation on; progress and speed are kept.
    virtual void StartRun();
    // Stores the course and the target lane; the current lane is left alone, so a runner given
    // a lane other than 0 slides there once it runs. Needs a course before StartRun.
    void SetCourseData(std::shared_ptr<const CourseData> course, float targetLane);

    void Update() override;

    // Reads the fields every runner template carries ("anim"); derived readers call it first.
    static void ReadBaseFields(RunnerBase& runner, engine::FieldReader& reader);

protected:
    // One step of motion for this frame; nothing moves before StartRun. Throws
    // std::logic_error when started without a course.
    virtual void Loop();

    float progress = 0.0f;
    float currentLane = 0.0f;
    bool isStarted = false;
    float maxSpeed = 4.5f;     // course points per second
    float curSpeed = 0.0f;     // always within [0, maxSpeed]
    float accelerator = 5.0f;  // course points per second squared
};
