#include <memory>

#include <benchmark/benchmark.h>

#include "engine/render/Mesh.h"
#include "game/course/CourseGenerator.h"
#include "game/course/CourseMeshCreator.h"
#include "game/course/CourseSplineNodes.h"

// The longest course a stage builds (stage 18 on: 130 segments of 2).
namespace {
constexpr int kStage = 18;
constexpr int kLength = 130;

std::shared_ptr<const CourseData> Course() {
    return CourseGenerator().Generate(kStage, kLength, 2);
}

void BM_CourseGenerate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Course());
}
BENCHMARK(BM_CourseGenerate)->Unit(benchmark::kMicrosecond);

void BM_CourseSplineNodes(benchmark::State& state) {
    const auto course = Course();
    for (auto _ : state) benchmark::DoNotOptimize(MakeCourseSplineNodes(*course));
}
BENCHMARK(BM_CourseSplineNodes)->Unit(benchmark::kMicrosecond);

// The slab from 100 points before the start, as the course view draws it, into engine meshes
// with their normals.
void BuildSlabMeshes(const CourseData& course) {
    auto road = CourseMeshCreator::BuildRoad(course, -100);
    auto box = CourseMeshCreator::BuildLimiter(course, -100);
    engine::Mesh roadMesh, boxMesh;
    roadMesh.SetVertices(std::move(road.vertices));
    roadMesh.SetTriangles(std::move(road.triangles));
    roadMesh.SetUV(std::move(road.uv));
    roadMesh.RecalculateNormals();
    boxMesh.SetVertices(std::move(box.vertices));
    boxMesh.SetTriangles(std::move(box.triangles));
    boxMesh.RecalculateNormals();
    benchmark::DoNotOptimize(roadMesh.normals().data());
    benchmark::DoNotOptimize(boxMesh.normals().data());
}

void BM_CourseSlabMesh(benchmark::State& state) {
    const auto course = Course();
    for (auto _ : state) {
        BuildSlabMeshes(*course);
    }
}
BENCHMARK(BM_CourseSlabMesh)->Unit(benchmark::kMicrosecond);

// Everything a stage's course costs before its first frame: generation, spline, slab.
void BM_CourseAll(benchmark::State& state) {
    for (auto _ : state) {
        const auto course = Course();
        benchmark::DoNotOptimize(MakeCourseSplineNodes(*course));
        BuildSlabMeshes(*course);
    }
}
BENCHMARK(BM_CourseAll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
