#include "platform/scene/SceneSnapshot.h"
#include "presentation/ParkScene.h"
#include "presentation/RenderRig.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace mirelon;
using mirelon::testing::RenderRig;

namespace {

class EnclosureData : public world::GameEntityModule, public world::IEnclosureDataProvider {
public:
    std::string EnclosureType() const override { return "grass"; }
};

enum class Seen { Ground, Floor, Fence };

char Letter(Seen seen) {
    return seen == Seen::Fence ? '#' : seen == Seen::Floor ? 'f' : '.';
}

// What the picture shows at a pixel: the dark wood of the fences, the tan floor or the green
// ground.
Seen At(cairo_surface_t* surface, double x, double y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, data + static_cast<int>(y) * stride + static_cast<int>(x) * 4, 4);
    const int r = (pixel >> 16) & 0xff;
    const int g = (pixel >> 8) & 0xff;
    if (r < 115 && g < 77) {
        return Seen::Fence;
    }
    return r > g ? Seen::Floor : Seen::Ground;
}

// One enclosure in the park scene, its cells turned by its rotation about its cell as the
// enclosure's data does it, drawn from above: its fence stands on the rim of its cells, its floor
// covers the cells inside and nothing of it lies on any other cell.
struct Case {
    const char* name;
    std::vector<world::CellSet> pieces; // the stored, unturned shape
    std::int32_t rotation;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class EnclosurePictureTest : public ::testing::TestWithParam<Case> {};

TEST_P(EnclosurePictureTest, FenceAndFloorLieOnTheEnclosuresCells) {
    const Case& c = GetParam();
    RenderRig rig;
    platform::SceneObject& park = presentation::CreateParkScene(rig.graph, nullptr);
    for (const char* layer : {"Path", "GameObject", "Agent"}) {
        park.FindChild(layer)->GetComponent<presentation::ParkRenderComponent>()->SetServices(rig.Services());
    }
    rig.Frame();

    world::CellSet shape;
    for (const world::CellSet& piece : c.pieces) {
        for (const world::Cell cell : piece) {
            shape.Add(cell);
        }
    }
    const world::Cell at = world::Cell::GetCell(30, 40);
    auto entity =
        rig.Entity("GameObject", RenderRig::Definition("enclosure_grass", "enclosure", {}), 30, 40, shape);
    entity->AddModule(std::make_shared<EnclosureData>());
    world::ISpatialModule& spatial = *entity->Spatial();
    spatial.SetRotation(c.rotation);
    spatial.RotateAround(static_cast<float>(at.X()), static_cast<float>(at.Y()),
                         static_cast<float>(c.rotation));
    spatial.MoveTo(at);
    const world::CellSet cells = spatial.OccupiedCells();
    rig.Announce({entity}, "GameObject");
    for (int frame = 0; frame < 10; ++frame) {
        rig.Frame();
    }

    const auto shapes = platform::CollectShapesFromAbove(rig.graph);
    constexpr int Side = 480;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side, Side), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), cairo_destroy);
    platform::DrawSceneFromAbove(cr.get(), shapes, 0, 0, Side, Side);
    cairo_surface_flush(surface.get());
    const auto view = platform::FitSceneFromAbove(shapes, 0, 0, Side, Side);
    ASSERT_TRUE(view.has_value()) << "the enclosure is drawn";

    // Rim cells are those with a neighbour, along a side or across a corner, outside the shape.
    const auto rim = [&](world::Cell cell) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (!cells.Contains(cell.Translated(dx, dy))) {
                    return true;
                }
            }
        }
        return false;
    };
    const world::Rectangle2D bounds = cells.Bounds();
    std::string expected;
    std::string seen;
    // The picture shows one cell around what is drawn.
    for (std::int32_t y = bounds.Y - 1; y < bounds.Y + bounds.Height + 1; ++y) {
        for (std::int32_t x = bounds.X - 1; x < bounds.X + bounds.Width + 1; ++x) {
            const world::Cell cell = world::Cell::GetCell(x, y);
            const Seen want = !cells.Contains(cell) ? Seen::Ground : rim(cell) ? Seen::Fence : Seen::Floor;
            expected += Letter(want);
            seen += Letter(At(surface.get(), view->PixelX(x + 0.5), view->PixelY(y + 0.5)));
        }
        expected += '\n';
        seen += '\n';
    }
    EXPECT_EQ(seen, expected) << c.name << ": the centre of each cell, rows of world z from " << bounds.Y - 1;
}

// An extended shape: two 4 x 4 pieces beside an 8 x 8 base, the second one leaving a notch.
const std::vector<world::CellSet> Extended = {world::CellSet(0, 0, 8, 8), world::CellSet(8, 0, 4, 4)};

INSTANTIATE_TEST_SUITE_P(OneEnclosurePark, EnclosurePictureTest,
                         ::testing::Values(Case{"extended", Extended, 0}, Case{"quarter turn", Extended, 90},
                                           Case{"half turn", Extended, 180},
                                           Case{"three quarter turn", Extended, 270},
                                           Case{"square turned", {world::CellSet(0, 0, 8, 8)}, 90}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
