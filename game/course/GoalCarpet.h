#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

// Lays the goal carpet as the stage does once the goal stands: at the goal's position with
// the goal's Euler angles (degrees), then 2 units along the carpet's own forward direction
// and 0.01 up so that it does not flicker against the road.
void PlaceCarpetAtGoal(engine::Transform& carpet, const glm::vec3& goalPosition,
                       const glm::vec3& goalEulerAngles);
