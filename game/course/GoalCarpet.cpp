/*
 * Turns the carpet before moving it, because the 2-unit shift follows the carpet's own forward,
 * which the goal's angles decide.
 */
#include "game/course/GoalCarpet.h"

#include "engine/scene/Transform.h"

void PlaceCarpetAtGoal(engine::Transform& carpet, const glm::vec3& goalPosition,
                       const glm::vec3& goalEulerAngles) {
    carpet.SetPosition(goalPosition);
    carpet.SetEulerAngles(goalEulerAngles);
    carpet.Translate(carpet.forward() * 2.0f);
    carpet.Translate(glm::vec3(0.0f, 0.01f, 0.0f));
}
