/*
 * Checks the mesh's own rules: outward normals from clockwise triangles, rejection of bad indices
 * and blend shapes, dropping of attributes after a vertex count change, and copies without GPU
 * data. Ready-made boxes and quads supply the geometry, except where a hand-made triangle makes
 * the valid index range plain.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

namespace engine {
namespace {

TEST(Mesh, RecalculatedNormalsOfClockwiseFacesPointOutwards) {
    auto box = Primitives::Box(glm::vec3(2.0f));
    const auto authored = box->normals();
    box->RecalculateNormals();
    // Box faces share no vertices, so every recomputed normal equals the face's own.
    for (std::size_t i = 0; i < authored.size(); ++i) {
        EXPECT_NEAR(box->normals()[i].x, authored[i].x, 1e-5f);
        EXPECT_NEAR(box->normals()[i].y, authored[i].y, 1e-5f);
        EXPECT_NEAR(box->normals()[i].z, authored[i].z, 1e-5f);
    }
    // A box of side 2 reaches 1 from its centre.
    EXPECT_FLOAT_EQ(box->bounds().extents.x, 1.0f);
}

TEST(Mesh, RejectsIndicesPastTheVerticesAndCountsNotInThrees) {
    Mesh m("Bad");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::out_of_range);
    EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
    // A new mesh has only submesh 0.
    EXPECT_THROW(m.SetTriangles({0, 1, 2}, 1), std::out_of_range);
    EXPECT_NO_THROW(m.SetTriangles({0, 1, 2}));
    EXPECT_EQ(m.triangleCount(), 1u);
}

TEST(Mesh, BlendShapesAreFoundByNameAndMustMatchTheVertexCount) {
    auto quad = Primitives::Quad();
    const std::uint64_t before = quad->version();
    quad->AddBlendShape({"Arm", std::vector<glm::vec3>(quad->vertexCount()), {}});
    quad->AddBlendShape({"Leg", std::vector<glm::vec3>(quad->vertexCount()), {}});
    EXPECT_GT(quad->version(), before);
    EXPECT_EQ(quad->GetBlendShapeIndex("Leg"), 1);
    EXPECT_EQ(quad->GetBlendShapeIndex("Chest"), -1);
    EXPECT_THROW(quad->AddBlendShape({"Short", std::vector<glm::vec3>(1), {}}),
                 std::invalid_argument);
    // A new vertex count drops the shapes that no longer fit.
    quad->SetVertices({{0, 0, 0}});
    // Both shapes were sized for the quad's vertices, so neither fits a single vertex.
    EXPECT_EQ(quad->blendShapeCount(), 0);
    EXPECT_TRUE(quad->normals().empty());
}

TEST(Mesh, CopiesCarryNoGpuData) {
    auto box = Primitives::Box();
    struct Fake : GpuResource {};
    box->gpu().resource = std::make_unique<Fake>();
    Mesh copy(*box);
    // The copy's slot starts empty while the source keeps its resource.
    EXPECT_EQ(copy.gpu().resource, nullptr);
    EXPECT_NE(box->gpu().resource, nullptr);
}

}  // namespace
}  // namespace engine
