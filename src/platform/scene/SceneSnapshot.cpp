/*
 * Turns the loaded scenes into a flat picture seen from above and writes it, beside the interface,
 * to a PNG. Data runs one way: WriteSceneSnapshotPng has CollectShapesFromAbove reduce the
 * renderers to world x/z outlines sorted by height, then DrawSceneFromAbove asks FitSceneFromAbove
 * for a scale and offset and paints the list in order. Since later shapes cover earlier ones, the
 * drawing relies on that sort and does no depth test of its own. No state is kept between calls.
 */
#include "platform/scene/SceneSnapshot.h"

#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Snapshot.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace mirelon::platform {

namespace {

// Flattens a mesh by moving its vertices to world space and dropping y. Gives none when the mesh
// is destroyed or no triangle survives the checks below.
std::optional<DrawnShape> MeshFromAbove(const SceneObject& owner, const Mesh& mesh, Rgba colour) {
    if (mesh.Destroyed()) {
        return std::nullopt;
    }
    DrawnShape shape;
    shape.colour = colour;
    shape.backdrop = owner.IsStatic();
    // Starts below every finite height, so a mesh lying wholly under y = 0 still gets its true top
    // instead of 0.
    shape.height = -std::numeric_limits<float>::infinity();
    const auto count = static_cast<std::int64_t>(mesh.Vertices.size());
    // Testing t + 2 drops an incomplete last group: with 7 indices the triangles at 0 and 3 are
    // read and index 6 is ignored. It also avoids subtracting from an unsigned size, which would
    // wrap on an empty list.
    for (std::size_t t = 0; t + 2 < mesh.Triangles.size(); t += 3) {
        Vector3 world[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t index = mesh.Triangles[t + k];
            // Once one index is out of range, valid stays false for the rest of the triangle, so
            // no vertex is looked up with a bad index and the whole triangle is dropped.
            valid = valid && index >= 0 && index < count;
            if (valid) {
                world[k] = owner.TransformPoint(mesh.Vertices[static_cast<std::size_t>(index)]);
            }
        }
        // Twice the signed area of the triangle on the ground plane. It is zero when the three
        // points fall on one line from above, as for an upright wall: x/z points (0,0), (1,0),
        // (2,0) give 1*0 - 2*0 = 0. Negative areas are kept, so triangles facing either way are
        // drawn.
        const float area = (world[1].x - world[0].x) * (world[2].z - world[0].z) -
                           (world[2].x - world[0].x) * (world[1].z - world[0].z);
        if (!valid || area == 0.0f) {
            continue;
        }
        for (const Vector3& w : world) {
            shape.triangles.push_back({w.x, w.z});
            shape.height = std::max(shape.height, w.y);
        }
    }
    if (shape.triangles.empty()) {
        return std::nullopt;
    }
    // The list is known to be non-empty here, which front() needs. In these flattened points the
    // member y holds world z.
    Vector2 low = shape.triangles.front();
    Vector2 high = low;
    for (const Vector2& p : shape.triangles) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    shape.corners[0] = low;
    shape.corners[1] = {high.x, low.y};
    shape.corners[2] = high;
    shape.corners[3] = {low.x, high.y};
    return shape;
}

} // namespace

std::vector<DrawnShape> CollectShapesFromAbove(const SceneGraph& graph) {
    std::vector<DrawnShape> shapes;
    for (const Scene* scene : graph.LoadedScenes()) {
        for (const SceneObject* root : scene->RootObjects()) {
            for (const Renderer* renderer : root->GetComponentsInChildren<Renderer>()) {
                if (!renderer->Enabled()) {
                    continue;
                }
                const SceneObject& owner = renderer->Owner();
                if (dynamic_cast<const MeshRenderer*>(renderer)) {
                    if (const auto* filter = owner.GetComponent<MeshFilter>();
                        filter && filter->SharedMesh()) {
                        if (auto shape = MeshFromAbove(owner, *filter->SharedMesh(), renderer->Colour())) {
                            shapes.push_back(std::move(*shape));
                        }
                        // Reached even when MeshFromAbove gave none: a renderer with a mesh is
                        // never replaced by its box. A mesh renderer without a filter or mesh
                        // falls through to the box below.
                        continue;
                    }
                }
                const Vector3 c = renderer->Center();
                const Vector3 h = renderer->Size() * 0.5f;
                DrawnShape shape;
                // The corners go round the rectangle, so joining them in order gives an outline
                // that does not cross itself. Each is transformed separately, so a turned object
                // yields a turned outline.
                const Vector3 local[4] = {{c.x - h.x, c.y, c.z - h.z},
                                          {c.x + h.x, c.y, c.z - h.z},
                                          {c.x + h.x, c.y, c.z + h.z},
                                          {c.x - h.x, c.y, c.z + h.z}};
                for (int i = 0; i < 4; ++i) {
                    const Vector3 world = owner.TransformPoint(local[i]);
                    shape.corners[i] = {world.x, world.z};
                }
                shape.colour = renderer->Colour();
                shape.height = owner.TransformPoint(c).y + h.y;
                shapes.push_back(shape);
            }
        }
    }
    // Lowest first puts higher shapes on top when painted. The stable sort keeps shapes of equal
    // height in the order they were collected, so their overlap does not vary between runs over
    // the same list.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const DrawnShape& a, const DrawnShape& b) { return a.height < b.height; });
    return shapes;
}

std::optional<SceneFromAboveView> FitSceneFromAbove(const std::vector<DrawnShape>& shapes, double x, double y,
                                                    double width, double height) {
    if (shapes.empty() || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const bool anyForeground =
        std::any_of(shapes.begin(), shapes.end(), [](const DrawnShape& shape) { return !shape.backdrop; });
    // Always finds a shape: the list is not empty, and when anyForeground is true at least one
    // shape passes the test. Starting the extent from a real corner keeps the world origin out of
    // it.
    const DrawnShape& first = *std::find_if(shapes.begin(), shapes.end(), [&](const DrawnShape& shape) {
        return !anyForeground || !shape.backdrop;
    });
    double minX = first.corners[0].x, maxX = minX;
    double minZ = first.corners[0].y, maxZ = minZ;
    for (const DrawnShape& shape : shapes) {
        if (anyForeground && shape.backdrop) {
            continue;
        }
        for (const Vector2& corner : shape.corners) {
            minX = std::min(minX, static_cast<double>(corner.x));
            maxX = std::max(maxX, static_cast<double>(corner.x));
            minZ = std::min(minZ, static_cast<double>(corner.y));
            maxZ = std::max(maxZ, static_cast<double>(corner.y));
        }
    }
    // Whole cells with a margin of one around what is drawn.
    SceneFromAboveView view;
    // Shapes from x = 0.5 to 3.2 give minX = 0 - 1 = -1 and spanX = 4 + 1 - (-1) = 6. Even a
    // single point at x = 2 spans 1 to 3, so the divisions below never meet a zero span.
    view.minX = std::floor(minX) - 1;
    view.minZ = std::floor(minZ) - 1;
    view.spanX = std::ceil(maxX) + 1 - view.minX;
    view.spanZ = std::ceil(maxZ) + 1 - view.minZ;
    // The smaller ratio fits both directions and the spare room is split evenly. A 600 by 300
    // rectangle with 6 by 6 cells gets unit = min(100, 50) = 50, a left offset of 150 and a top
    // offset of 0.
    view.unit = std::min(width / view.spanX, height / view.spanZ);
    view.left = x + (width - view.unit * view.spanX) / 2;
    view.top = y + (height - view.unit * view.spanZ) / 2;
    return view;
}

void DrawSceneFromAbove(cairo_t* cr, const std::vector<DrawnShape>& shapes, double x, double y, double width,
                        double height) {
    // The clip set below lasts until the matching cairo_restore, so both ways out of the function
    // must restore.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.16, 0.2, 0.16);
    cairo_paint(cr);
    const std::optional<SceneFromAboveView> fitted = FitSceneFromAbove(shapes, x, y, width, height);
    if (!fitted) {
        cairo_restore(cr);
        return;
    }
    const SceneFromAboveView& view = *fitted;
    const double unit = view.unit;
    const double minX = view.minX;
    const double minZ = view.minZ;
    const double maxX = minX + view.spanX;
    const double maxZ = minZ + view.spanZ;
    const auto px = [&](double wx) { return view.PixelX(wx); };
    const auto pz = [&](double wz) { return view.PixelY(wz); };

    for (long cx = static_cast<long>(minX); cx < static_cast<long>(maxX); ++cx) {
        for (long cz = static_cast<long>(minZ); cz < static_cast<long>(maxZ); ++cz) {
            // The lowest bit also alternates across zero: the cells at -1 and 0 differ, so the
            // pattern has no break there.
            const bool dark = ((cx + cz) & 1) != 0;
            cairo_set_source_rgb(cr, 0.42, dark ? 0.62 : 0.66, 0.34);
            cairo_rectangle(cr, px(static_cast<double>(cx)), pz(static_cast<double>(cz)), unit, unit);
            cairo_fill(cr);
        }
    }
    cairo_set_line_width(cr, std::max(1.0, unit / 12));
    for (const DrawnShape& shape : shapes) {
        const Rgba c = shape.colour;
        if (!shape.triangles.empty()) {
            // One path of every triangle, filled once, so shared edges leave no seams.
            for (std::size_t t = 0; t + 2 < shape.triangles.size(); t += 3) {
                cairo_move_to(cr, px(shape.triangles[t].x), pz(shape.triangles[t].y));
                cairo_line_to(cr, px(shape.triangles[t + 1].x), pz(shape.triangles[t + 1].y));
                cairo_line_to(cr, px(shape.triangles[t + 2].x), pz(shape.triangles[t + 2].y));
                cairo_close_path(cr);
            }
            // With the winding rule, overlapping triangles that turn the same way stay filled,
            // where the even-odd rule would leave a hole.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_fill(cr);
            continue;
        }
        cairo_move_to(cr, px(shape.corners[0].x), pz(shape.corners[0].y));
        for (int i = 1; i < 4; ++i) {
            cairo_line_to(cr, px(shape.corners[i].x), pz(shape.corners[i].y));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        // Keeps the path, which the stroke below needs for the outline.
        cairo_fill_preserve(cr);
        // The outline has half the fill's brightness and an alpha of at least 0.6, so a box with
        // alpha 0.1 can still be made out.
        cairo_set_source_rgba(cr, c.r * 0.5, c.g * 0.5, c.b * 0.5, std::max(0.6f, c.a));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

bool WriteSceneSnapshotPng(const SceneGraph& graph, UiSystem* ui, const std::filesystem::path& file,
                           std::string* error) {
    const std::vector<DrawnShape> shapes = CollectShapesFromAbove(graph);
    const Vector2 screen = ui ? SnapshotScreenSize(*ui) : Vector2{0.0f, 0.0f};
    // A 1280 by 720 screen gives a panel of 720 and an image of 2000 by 720. An 800 by 480 screen
    // gives a panel of 640 and an image of 1440 by 640.
    const int panel = std::max(640, static_cast<int>(screen.y));
    const int width = static_cast<int>(screen.x) + panel;
    const int height = std::max(static_cast<int>(screen.y), panel);
    const auto destroySurface = [](cairo_surface_t* s) { cairo_surface_destroy(s); };
    const auto destroyContext = [](cairo_t* c) { cairo_destroy(c); };
    std::unique_ptr<cairo_surface_t, decltype(destroySurface)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), destroySurface);
    std::unique_ptr<cairo_t, decltype(destroyContext)> context(cairo_create(surface.get()), destroyContext);
    cairo_set_source_rgb(context.get(), 0.1, 0.1, 0.12);
    cairo_paint(context.get());
    if (ui) {
        DrawInterface(*ui, context.get(), 0, 0);
    }
    DrawSceneFromAbove(context.get(), shapes, screen.x, 0, panel, panel);
    return WritePng(surface.get(), file, error);
}

} // namespace mirelon::platform
