/*
 * Checks how a scene graph is flattened into a picture seen from above, first as a list of shapes
 * and then as a PNG read back through cairo. The fixture's helper puts box renderers on objects,
 * and the tests compare corners, colours and pixels with values worked out by hand from the
 * transforms. World x and z become the picture's two axes, while height settles what is drawn over
 * what.
 */
#include "platform/scene/SceneSnapshot.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>

using namespace mirelon::platform;

namespace {

void ExpectCorner(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class SceneSnapshotTest : public ::testing::Test {
protected:
    // Hands the renderer back so that a caller can go on changing it, as the disabled "off" object
    // does in a single expression.
    Renderer& Box(SceneObject& object, Vector3 centre, Vector3 size, Rgba colour) {
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetCenter(centre);
        renderer.SetSize(size);
        renderer.SetColour(colour);
        return renderer;
    }
    // The graph is built on the loop, so the loop must be declared first: members are constructed
    // in this order and destroyed in reverse.
    FrameLoop loop;
    SceneGraph graph{loop};
};

TEST_F(SceneSnapshotTest, ShapesAreRendererBoxesOnTheGroundPlaneThroughTheTransformLowestFirst) {
    auto& park = graph.CreateObject("park");
    auto& hut = graph.CreateObject("hut", &park);
    hut.SetLocalPosition({10, 0, 20});
    hut.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // Centre and size give local x 0 to 2 and z 0 to 1, so corner 2 is local (2, 1). The turn
    // makes that (1, -2), and the position moves it to (11, 18).
    Box(hut, {1, 1, 0.5f}, {2, 2, 1}, {0, 0, 1, 1});
    // Created after the hut yet expected before it, so creation order alone would fail the test.
    auto& path = graph.CreateObject("path", &park);
    Box(path, {0.5f, 0, 0.5f}, {1, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1});
    auto& hidden = graph.CreateObject("hidden", &park);
    Box(hidden, {}, Vector3::One(), {1, 0, 0, 1});
    hidden.SetActive(false);
    Box(graph.CreateObject("off", &park), {}, Vector3::One(), {1, 0, 0, 1}).SetEnabled(false);

    const auto shapes = CollectShapesFromAbove(graph);
    ASSERT_EQ(shapes.size(), 2u) << "inactive objects and disabled renderers are not drawn";
    EXPECT_EQ(shapes[0].colour, (Rgba{0.5f, 0.5f, 0.5f, 1})) << "the flat path first, under the hut";
    ExpectCorner(shapes[0].corners[0], {0, 0});
    ExpectCorner(shapes[0].corners[2], {1, 1});
    // A quarter turn about the vertical maps local (x, z) to (z, -x).
    ExpectCorner(shapes[1].corners[0], {10, 20});
    ExpectCorner(shapes[1].corners[2], {11, 18});
}

TEST_F(SceneSnapshotTest, ThePictureShowsEachShapeInItsColourOnTheGround) {
    auto& building = graph.CreateObject("building");
    Box(building, {1.5f, 0.5f, 1.5f}, {3, 1, 3}, {0, 0, 1, 1});
    auto& corner = graph.CreateObject("corner");
    corner.SetLocalPosition({12, 0, 12});
    Box(corner, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {1, 0, 0, 1});

    const auto file = std::filesystem::path(testing::TempDir()) / "scene_snapshot_test.png";
    std::string error;
    ASSERT_TRUE(WriteSceneSnapshotPng(graph, nullptr, file, &error)) << error;
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.string().c_str());
    // Cairo returns a surface object even when reading fails, so the status has to be checked
    // before the pixels are touched.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 640);
    // Truncating picks the pixel that holds the point: 12.5 gives 13.5 * 42.67, pixel 576. The
    // mask drops the top byte and leaves red, green and blue.
    const auto pixel = [png](double wx, double wz) {
        // The extent is -1 .. 14 on both axes: 15 cells over 640 pixels.
        const double unit = 640.0 / 15.0;
        const int px = static_cast<int>((wx + 1) * unit);
        const int py = static_cast<int>((wz + 1) * unit);
        const auto* row = cairo_image_surface_get_data(png) + py * cairo_image_surface_get_stride(png);
        const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[px];
        return argb & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(1.5, 1.5), 0x0000FFu) << "the building";
    EXPECT_EQ(pixel(12.5, 12.5), 0xFF0000u) << "the corner object";
    // This point lies outside both boxes, which cover 0 to 3 and 12 to 13 on each axis, so the
    // background shows.
    const std::uint32_t ground = pixel(7.5, 3.5);
    EXPECT_GT((ground >> 8) & 0xFF, (ground >> 16) & 0xFF) << "green ground between them";
    cairo_surface_destroy(png);
    std::filesystem::remove(file);
}

TEST_F(SceneSnapshotTest, AnUnwritablePathIsReportedNotThrown) {
    Box(graph.CreateObject("thing"), {}, Vector3::One(), {1, 1, 1, 1});
    std::string error;
    EXPECT_FALSE(WriteSceneSnapshotPng(graph, nullptr, "/nonexistent-folder/park.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/park.png"), std::string::npos) << error;
}

} // namespace
