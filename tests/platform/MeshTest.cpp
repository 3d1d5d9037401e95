/*
 * Exercises mesh data from building to drawing: normals, validation, combining, copying,
 * replacement in a filter, a renderer's materials and the shapes seen from above. Most tests start
 * from the same small square, whose corners and winding the expected numbers depend on. Those
 * about filters and renderers build their own loop and scene graph, and never step the loop, so
 * each effect must show at once.
 */
#include "platform/scene/Mesh.h"

#include "platform/assets/Asset.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSnapshot.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace mirelon::platform;

namespace {

// Compares by component with a small tolerance, because rotated and normalised vectors carry
// rounding errors.
void ExpectVector(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A flat 2 x 2 square wound as the ground meshes wind theirs.
std::shared_ptr<Mesh> Square() {
    auto mesh = std::make_shared<Mesh>("square");
    // Texture coordinates are x / 2 and z / 2. For the first triangle the edges (2, 0, 0) and (0,
    // 0, -2) have the cross product (0, 4, 0), so it faces up. Changing the order of vertices or
    // indices breaks the numbers in nearly every test here.
    mesh->Vertices = {{0, 0, 2}, {2, 0, 2}, {0, 0, 0}, {2, 0, 0}};
    mesh->Triangles = {0, 1, 2, 1, 3, 2};
    mesh->Uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    return mesh;
}

TEST(MeshTest, NormalsOfClockwiseFacesPointUpAndUnusedVerticesGetNone) {
    auto mesh = Square();
    // No triangle names this fifth vertex, so no face adds to its normal and it must stay zero
    // rather than become the result of a division by zero. The extra texture coordinate keeps the
    // two lists equally long.
    mesh->Vertices.push_back({5, 0, 5});
    mesh->Uv.push_back({0, 0});
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->Normals.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        ExpectVector(mesh->Normals[i], {0, 1, 0});
    }
    ExpectVector(mesh->Normals[4], {0, 0, 0});

    mesh->Triangles = {0, 2, 1};
    mesh->RecalculateNormals();
    ExpectVector(mesh->Normals[0], {0, -1, 0}); // the other winding faces down
}

TEST(MeshTest, MalformedMeshesAreRefusedByName) {
    auto mesh = Square();
    // Index 7 is out of range for four vertices. Two valid indices follow it, so the count stays a
    // multiple of three and the range is the only thing wrong.
    mesh->Triangles.push_back(7);
    mesh->Triangles.push_back(0);
    mesh->Triangles.push_back(1);
    EXPECT_THROW(mesh->RecalculateNormals(), std::out_of_range);
    mesh = Square();
    mesh->Uv.pop_back();
    try {
        mesh->Validate();
        // Reached only if Validate did not throw. An exception of another type would escape the
        // catch below and fail the test as well.
        FAIL() << "three texture coordinates for four vertices";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("square"), std::string::npos) << e.what();
    }
}

TEST(MeshTest, CombiningPlacesEachPartAndOffsetsItsIndices) {
    // The normals are worked out before the mesh becomes const, because the combined mesh is
    // expected to have them too.
    const std::shared_ptr<const Mesh> square = [] {
        auto mesh = Square();
        mesh->RecalculateNormals();
        return mesh;
    }();
    const CombineInstance parts[] = {
        {square, {10, 0, 0}, Quaternion::Identity(), Vector3::One()},
        {nullptr, {}, Quaternion::Identity(), Vector3::One()},
        // A quarter turn about the vertical maps local (x, z) to (z, -x); scale applies first.
        {square, {0, 1, 0}, Quaternion::Euler(0, 90, 0), {0.5f, 1, 0.5f}},
    };
    // The null part adds nothing: two squares of four vertices give 8, and the second square's
    // indices start at 4.
    const auto combined = CombineMeshes(parts, "both");
    EXPECT_EQ(combined->Name(), "both");
    ASSERT_EQ(combined->Vertices.size(), 8u);
    ExpectVector(combined->Vertices[1], {12, 0, 2});
    // Vertex 0 of the square, (0, 0, 2), is scaled to (0, 0, 1), turned to (1, 0, 0) and moved up
    // to (1, 1, 0). Turning before scaling would give the same here, as x and z share one factor.
    ExpectVector(combined->Vertices[4], {1, 1, 0});
    ExpectVector(combined->Vertices[5], {1, 1, -1});
    EXPECT_EQ(combined->Triangles, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
    EXPECT_EQ(combined->Uv.size(), 8u);
    ASSERT_EQ(combined->Normals.size(), 8u);
    ExpectVector(combined->Normals[6], {0, 1, 0});
}

TEST(MeshTest, AReplacedMeshIsDestroyedUnlessItIsTheNewOne) {
    FrameLoop loop;
    SceneGraph graph{loop};
    auto& filter = graph.CreateObject("floor").AddComponent<MeshFilter>();
    auto first = Square();
    filter.ReplaceMesh(first);
    // The filter destroys the mesh it lets go of, so setting the held mesh again must not count as
    // letting go.
    filter.ReplaceMesh(first);
    EXPECT_FALSE(first->Destroyed()) << "setting the same mesh again keeps it";
    filter.ReplaceMesh(nullptr);
    // The local pointer keeps the object alive, so its destroyed flag can still be read after the
    // filter has dropped it.
    EXPECT_TRUE(first->Destroyed());
    EXPECT_EQ(filter.SharedMesh(), nullptr);
}

TEST(MeshTest, AMaterialCopyCarriesItsOwnTextureAndScale) {
    const Material original("Ground", "Standard", "grass");
    auto copy = original.Copy();
    copy->SetMainTexture(std::make_shared<Texture>("terrain.sand", 2, 2));
    copy->SetMainTextureScale({4, 8});
    EXPECT_EQ(copy->Name(), "Ground");
    // The setters were called on the copy alone, so the original still has no texture and a scale
    // of 1 by 1.
    EXPECT_EQ(original.MainTexture(), nullptr);
    EXPECT_EQ(original.MainTextureScale(), (Vector2{1, 1}));
    EXPECT_EQ(copy->Copy()->MainTextureScale(), (Vector2{4, 8}));

    FrameLoop loop;
    SceneGraph graph{loop};
    auto& renderer = graph.CreateObject("border").AddComponent<MeshRenderer>();
    renderer.SetSharedMaterials({copy, original.Copy()});
    EXPECT_EQ(renderer.SharedMaterial(), copy);
    // A single null material empties the list instead of leaving one null entry.
    renderer.SetSharedMaterial(nullptr);
    EXPECT_TRUE(renderer.SharedMaterials().empty());
}

TEST(MeshTest, ARendererWearsExactlyTheMaterialsLastSet) {
    FrameLoop loop;
    SceneGraph graph{loop};
    auto& renderer = graph.CreateObject("part").AddComponent<MeshRenderer>();
    const auto a = std::make_shared<Material>("a", "Standard", "a");
    const auto b = std::make_shared<Material>("b", "Standard", "b");
    using List = std::vector<std::shared_ptr<Material>>;
    // The steps run in order on one renderer, so each also checks that nothing of the previous
    // list remains, as when {b} follows three entries. Null entries given as a list are kept in
    // place, unlike a null passed to SetSharedMaterial.
    const struct {
        std::function<void()> set;
        List expected;
    } steps[] = {
        {[] {}, {}},
        {[&] { renderer.SetSharedMaterial(a); }, {a}},
        {[&] {
             renderer.SetSharedMaterials({a, b});
         },
         {a, b}},
        {[&] { renderer.SetSharedMaterial(b); }, {b}},
        {[&] { renderer.SetSharedMaterials({nullptr}); }, {nullptr}},
        {[&] {
             renderer.SetSharedMaterials({nullptr, a, nullptr});
         },
         {nullptr, a, nullptr}},
        {[&] { renderer.SetSharedMaterials({b}); }, {b}},
        {[&] { renderer.SetSharedMaterials({}); }, {}},
        {[&] { renderer.SetSharedMaterial(nullptr); }, {}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].set();
        const auto worn = renderer.SharedMaterials();
        EXPECT_EQ(List(worn.begin(), worn.end()), steps[i].expected) << "step " << i;
        EXPECT_EQ(renderer.SharedMaterial(), steps[i].expected.empty() ? nullptr : steps[i].expected.front())
            << "step " << i;
    }
}

TEST(MeshTest, TheViewFromAboveDrawsAMeshAsItsTrianglesWithoutDegenerateOnes) {
    FrameLoop loop;
    SceneGraph graph{loop};
    auto& chunk = graph.CreateObject("chunk");
    chunk.SetLocalPosition({20, 0, 40});
    chunk.SetStatic(true);
    auto mesh = Square();
    mesh->Vertices.resize(8); // unfilled capacity: zero triangles at the origin
    mesh->Uv.resize(8);
    // Adds six indices that all name vertex 4, which makes two triangles without area. The spare
    // vertices lie on the square's own corner at the origin, so they don't widen its bounds.
    mesh->Triangles.resize(12, 4);
    chunk.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    chunk.AddComponent<MeshRenderer>().SetColour({0, 1, 0, 1});

    auto shapes = CollectShapesFromAbove(graph);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_TRUE(shapes[0].backdrop);
    // Six points are the two real triangles. World x and z become the plane's x and y: vertex 0 at
    // (0, 0, 2) in a chunk at (20, 0, 40) lands on (20, 42).
    ASSERT_EQ(shapes[0].triangles.size(), 6u);
    EXPECT_EQ(shapes[0].triangles[0], (Vector2{20, 42}));
    EXPECT_EQ(shapes[0].corners[0], (Vector2{20, 40}));
    EXPECT_EQ(shapes[0].corners[2], (Vector2{22, 42}));

    // The filter still refers to the mesh, so the drawing code has to look at the destroyed flag
    // and not just for null.
    mesh->Destroy();
    EXPECT_TRUE(CollectShapesFromAbove(graph).empty()) << "a destroyed mesh draws nothing";
}

TEST(MeshTest, ACopySharesItsListsAndAChangeByEitherHolderNeverReachesTheOther) {
    struct Case {
        const char* change;
        std::function<void(Mesh&)> apply;
        std::size_t vertices, triangles, uv;
    };
    const Case cases[] = {
        {"assigned",
         [](Mesh& m) {
             m.Vertices = {{1, 1, 1}, {2, 2, 2}};
         },
         2, 6, 4},
        {"grown", [](Mesh& m) { m.Triangles.push_back(0); }, 4, 7, 4},
        {"shrunk", [](Mesh& m) { m.Uv.pop_back(); }, 4, 6, 3},
        {"resized",
         [](Mesh& m) {
             m.Vertices.resize(6, {9, 9, 9});
         },
         6, 6, 4},
        {"cleared", [](Mesh& m) { m.Triangles.clear(); }, 4, 0, 4},
    };
    for (const Case& c : cases) {
        // Both directions are tried, since a list that detached only for the copy would let a
        // change to the original show through.
        for (const bool changeCopy : {true, false}) {
            auto original = Square();
            // Fills the normals, so that sharing is checked on a list with contents.
            original->RecalculateNormals();
            Mesh copy = *original;
            EXPECT_TRUE(copy.Vertices.SharesWith(original->Vertices) &&
                        copy.Triangles.SharesWith(original->Triangles) && copy.Uv.SharesWith(original->Uv) &&
                        copy.Normals.SharesWith(original->Normals));
            Mesh& changed = changeCopy ? copy : *original;
            const Mesh& other = changeCopy ? *original : copy;
            c.apply(changed);
            const auto untouched = Square();
            EXPECT_EQ(other.Vertices, untouched->Vertices) << c.change;
            EXPECT_EQ(other.Triangles, untouched->Triangles) << c.change;
            EXPECT_EQ(other.Uv, untouched->Uv) << c.change;
            EXPECT_EQ(changed.Vertices.size(), c.vertices) << c.change;
            EXPECT_EQ(changed.Triangles.size(), c.triangles) << c.change;
            EXPECT_EQ(changed.Uv.size(), c.uv) << c.change;
            // Only the "resized" case has six vertices: the first four stay and the new ones take
            // the fill value.
            if (c.vertices == 6) {
                EXPECT_EQ(changed.Vertices[1], (Vector3{2, 0, 2})) << "kept before the new ones";
                EXPECT_EQ(changed.Vertices[5], (Vector3{9, 9, 9}));
            }
        }
    }
    // Normals worked out again for one holder leave the other's as they were.
    auto original = Square();
    original->RecalculateNormals();
    Mesh flipped = *original;
    // Both triangles are wound the other way, so the flipped mesh's normals point down.
    flipped.Triangles = {0, 2, 1, 1, 2, 3};
    flipped.RecalculateNormals();
    ExpectVector(flipped.Normals[0], {0, -1, 0});
    ExpectVector(original->Normals[0], {0, 1, 0});
}

} // namespace
