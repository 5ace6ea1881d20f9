/*
 * Samples a course's left and right edges at whole progress steps and turns them into two triangle
 * meshes, a solid road and an open-topped enclosure around it. Both builders only fill a Geometry
 * and leave the scene alone, so they can run without any game object. Create attaches the
 * components, runs both builders from the same start and shares each finished mesh between its
 * filter and its collider. Corner order decides which side a triangle faces, so vertices and
 * indices must be changed together.
 */
#include "game/course/CourseMeshCreator.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

const glm::vec2 CourseMeshCreator::UV1{0.0f, 0.0f};
const glm::vec2 CourseMeshCreator::UV2{1.0f, 0.0f};
const glm::vec2 CourseMeshCreator::UV3{0.0f, 1.0f};
const glm::vec2 CourseMeshCreator::UV4{1.0f, 1.0f};

namespace {

constexpr float kEdgeLane = 3.0f;
const glm::vec3 kDown{0.0f, -4.5f, 0.0f};
const glm::vec3 kUp{0.0f, 10.0f, 0.0f};

// Keeps only a reference, so it must not outlive the course it samples.
struct Edges {
    const CourseData& course;
    glm::vec3 L(int k) const {
        return course.GetPointAt(static_cast<float>(k), -kEdgeLane).position();
    }
    glm::vec3 R(int k) const {
        return course.GetPointAt(static_cast<float>(k), kEdgeLane).position();
    }
};

// Appends a quad block of four vertices with two triangles (b, b+2, b+1) and (b+2, b+3, b+1).
void AddBlock(CourseMeshCreator::Geometry& g, const glm::vec3 (&v)[4], const glm::vec2 (&uv)[4]) {
    // Taken before the four vertices are appended, so the indices point at this block: with 4
    // vertices present the triangles are (4, 6, 5) and (6, 7, 5).
    const auto b = static_cast<std::uint32_t>(g.vertices.size());
    for (int i = 0; i < 4; ++i) {
        g.vertices.push_back(v[i]);
        g.uv.push_back(uv[i]);
    }
    g.triangles.insert(g.triangles.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
}

// A start at or past the last point gives 0, not a negative count that would spoil the reserve
// sizes. For 50 points, start -100 gives 149 and start 49 gives 0.
int SegmentCount(const CourseData& course, int start) {
    return start < course.count() - 1 ? course.count() - 1 - start : 0;
}

}  // namespace

CourseMeshCreator::Geometry CourseMeshCreator::BuildRoad(const CourseData& courseData, int start) {
    const Edges e{courseData};
    const int n = SegmentCount(courseData, start);
    Geometry g;
    g.vertices.reserve(static_cast<std::size_t>(4 + 12 * n));
    g.uv.reserve(g.vertices.capacity());
    g.triangles.reserve(static_cast<std::size_t>(3 * (2 + 6 * n)));

    // Read even when n is 0, so a start outside the course throws here instead of giving an empty
    // mesh.
    const glm::vec3 l0 = e.L(start), r0 = e.R(start);
    g.vertices = {l0, r0, l0 + kDown, r0 + kDown};
    g.uv = {UV1, UV2, UV3, UV4};
    g.triangles = {0, 1, 3, 0, 3, 2};

    // The edges of every sampled progress, read once: each is used by two segments.
    std::vector<glm::vec3> left, right;
    left.reserve(static_cast<std::size_t>(n + 1));
    right.reserve(static_cast<std::size_t>(n + 1));
    for (int k = start; k <= start + n && n > 0; ++k) {
        left.push_back(e.L(k));
        right.push_back(e.R(k));
    }
    // Blocks share no vertices because one edge point needs several texture corners: L(k) is UV1
    // where segment k begins but UV3 where segment k - 1 ends.
    for (int j = 0; j < n; ++j)
        AddBlock(g, {left[j], right[j], left[j + 1], right[j + 1]}, {UV1, UV2, UV3, UV4});
    for (int j = 0; j < n; ++j)
        AddBlock(g, {left[j], left[j + 1], left[j] + kDown, left[j + 1] + kDown},
                 {UV1, UV3, UV2, UV4});
    // Runs from the far edge to the near one, the reverse of the left side, so that AddBlock's
    // fixed index pattern faces right. The upper edge points keep the texture corners they have on
    // the top.
    for (int j = 0; j < n; ++j)
        AddBlock(g, {right[j + 1], right[j], right[j + 1] + kDown, right[j] + kDown},
                 {UV4, UV2, UV3, UV1});
    return g;
}

CourseMeshCreator::Geometry CourseMeshCreator::BuildLimiter(const CourseData& courseData,
                                                            int start) {
    const Edges e{courseData};
    const int n = SegmentCount(courseData, start);
    Geometry g;
    g.vertices.reserve(static_cast<std::size_t>(8 * n));
    g.triangles.reserve(static_cast<std::size_t>(n > 0 ? 3 * (6 * n + 2) : 0));
    // With no segments nothing is sampled, so unlike BuildRoad this accepts a start past the end.
    glm::vec3 l = n > 0 ? e.L(start) : glm::vec3(0.0f);
    glm::vec3 r = n > 0 ? e.R(start) : glm::vec3(0.0f);
    for (int k = start; k < start + n; ++k) {
        const glm::vec3 l1 = e.L(k + 1), r1 = e.R(k + 1);
        // In each segment h to h + 3 are left and right at k, then left and right at k + 1; adding
        // 4 gives the corner above.
        const auto h = static_cast<std::uint32_t>(g.vertices.size());
        g.vertices.insert(g.vertices.end(), {l, r, l1, r1, l + kUp, r + kUp, l1 + kUp, r1 + kUp});
        // Only the first segment gets a cross wall, since later ones would divide the enclosure.
        // The far end stays open.
        if (k == start) g.triangles.insert(g.triangles.end(), {h + 5, h + 4, h, h, h + 1, h + 5});
        g.triangles.insert(g.triangles.end(),
                           {h, h + 2, h + 1, h + 2, h + 3, h + 1,        // floor
                            h, h + 4, h + 2, h + 6, h + 2, h + 4,        // left wall
                            h + 5, h + 1, h + 7, h + 3, h + 7, h + 1});  // right wall
        l = l1;
        r = r1;
    }
    return g;
}

void CourseMeshCreator::Create(const CourseData& courseData,
                               std::shared_ptr<engine::Material> material, int start) {
    engine::GameObject& self = gameObject();
    meshFilter = self.AddComponent<engine::MeshFilter>();
    meshRenderer = self.AddComponent<engine::MeshRenderer>();

    engine::GameObject* limiter = engine::GameObject::Create("VoxelLimiter");
    limiter->SetParent(&self, false);
    limiter->transform().SetLocalPosition(glm::vec3(0.0f));
    limiter->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    limiter->transform().SetLocalScale(glm::vec3(1.0f));
    auto* limiterFilter = limiter->AddComponent<engine::MeshFilter>();
    auto* limiterRenderer = limiter->AddComponent<engine::MeshRenderer>();

    Geometry road = BuildRoad(courseData, start);
    Geometry box = BuildLimiter(courseData, start);

    auto roadMesh = std::make_shared<engine::Mesh>("CourseMesh");
    roadMesh->SetVertices(std::move(road.vertices));
    roadMesh->SetTriangles(std::move(road.triangles));
    roadMesh->SetUV(std::move(road.uv));
    roadMesh->RecalculateNormals();
    meshFilter->sharedMesh = roadMesh;
    // Copies the pointer because the limiter still needs the material; the later, last use may
    // move it.
    meshRenderer->SetSharedMaterial(material);
    self.AddComponent<engine::MeshCollider>()->sharedMesh = roadMesh;

    auto limiterMesh = std::make_shared<engine::Mesh>("VoxelLimiter");
    limiterMesh->SetVertices(std::move(box.vertices));
    limiterMesh->SetTriangles(std::move(box.triangles));
    limiterMesh->RecalculateNormals();
    limiterFilter->sharedMesh = limiterMesh;
    limiterRenderer->SetSharedMaterial(std::move(material));
    limiterRenderer->SetEnabled(false);
    limiter->AddComponent<engine::MeshCollider>()->sharedMesh = limiterMesh;
    limiter->SetActive(false);
}
