#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/course/CourseData.h"

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

// Builds the road as solid geometry on its own object: a slab six units wide between lanes -3
// and +3 with side walls 4.5 deep and a cap across the first end, its collider, and a hidden,
// inactive box "VoxelLimiter" (floor plus walls 10 high along both edges and across the start).
// Vertices are course coordinates used as local ones: keep the object at the world origin,
// unrotated and unscaled.
class CourseMeshCreator final : public engine::Component {
public:
    // Corners of the texture every block maps once.
    static const glm::vec2 UV1, UV2, UV3, UV4;

    // One mesh's data, in the order it is handed to the engine's mesh.
    struct Geometry {
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec2> uv;  // empty for the limiter
        std::vector<std::uint32_t> triangles;
    };

    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::MeshFilter> meshFilter;

    // Builds and attaches both meshes, sampling the course from progress `start` (negative
    // allowed: the slab then begins behind the course). Call once per component. Sampling
    // errors propagate (start must be below count; a negative start needs two points).
    void Create(const CourseData& courseData, std::shared_ptr<engine::Material> material,
                int start);

    // The road: front cap, then top, left side and right side blocks per segment;
    // 4 + 12n vertices and 2 + 6n triangles for n segments from `start`.
    static Geometry BuildRoad(const CourseData& courseData, int start);
    // The limiter: 8n vertices and 6n + 2 triangles (none for n = 0), faces looking inwards.
    static Geometry BuildLimiter(const CourseData& courseData, int start);
};
