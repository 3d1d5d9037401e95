#include "platform/scene/SceneSnapshot.h"

#include "platform/scene/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Snapshot.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>

namespace mirelon::platform {

std::vector<DrawnShape> CollectShapesFromAbove(const SceneGraph& graph) {
    std::vector<DrawnShape> shapes;
    for (const Scene* scene : graph.LoadedScenes()) {
        for (const SceneObject* root : scene->RootObjects()) {
            for (const Renderer* renderer : root->GetComponentsInChildren<Renderer>()) {
                if (!renderer->Enabled()) {
                    continue;
                }
                const SceneObject& owner = renderer->Owner();
                const Vector3 c = renderer->Center();
                const Vector3 h = renderer->Size() * 0.5f;
                DrawnShape shape;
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
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const DrawnShape& a, const DrawnShape& b) { return a.height < b.height; });
    return shapes;
}

void DrawSceneFromAbove(cairo_t* cr, const std::vector<DrawnShape>& shapes, double x, double y, double width,
                        double height) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.16, 0.2, 0.16);
    cairo_paint(cr);
    if (shapes.empty() || width <= 0 || height <= 0) {
        cairo_restore(cr);
        return;
    }
    double minX = shapes.front().corners[0].x, maxX = minX;
    double minZ = shapes.front().corners[0].y, maxZ = minZ;
    for (const DrawnShape& shape : shapes) {
        for (const Vector2& corner : shape.corners) {
            minX = std::min(minX, static_cast<double>(corner.x));
            maxX = std::max(maxX, static_cast<double>(corner.x));
            minZ = std::min(minZ, static_cast<double>(corner.y));
            maxZ = std::max(maxZ, static_cast<double>(corner.y));
        }
    }
    // Whole cells with a margin of one around what is drawn.
    minX = std::floor(minX) - 1;
    minZ = std::floor(minZ) - 1;
    maxX = std::ceil(maxX) + 1;
    maxZ = std::ceil(maxZ) + 1;
    const double unit = std::min(width / (maxX - minX), height / (maxZ - minZ));
    const double left = x + (width - unit * (maxX - minX)) / 2;
    const double top = y + (height - unit * (maxZ - minZ)) / 2;
    const auto px = [&](double wx) { return left + (wx - minX) * unit; };
    const auto pz = [&](double wz) { return top + (wz - minZ) * unit; };

    for (long cx = static_cast<long>(minX); cx < static_cast<long>(maxX); ++cx) {
        for (long cz = static_cast<long>(minZ); cz < static_cast<long>(maxZ); ++cz) {
            const bool dark = ((cx + cz) & 1) != 0;
            cairo_set_source_rgb(cr, 0.42, dark ? 0.62 : 0.66, 0.34);
            cairo_rectangle(cr, px(static_cast<double>(cx)), pz(static_cast<double>(cz)), unit, unit);
            cairo_fill(cr);
        }
    }
    cairo_set_line_width(cr, std::max(1.0, unit / 12));
    for (const DrawnShape& shape : shapes) {
        cairo_move_to(cr, px(shape.corners[0].x), pz(shape.corners[0].y));
        for (int i = 1; i < 4; ++i) {
            cairo_line_to(cr, px(shape.corners[i].x), pz(shape.corners[i].y));
        }
        cairo_close_path(cr);
        const Rgba c = shape.colour;
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, c.r * 0.5, c.g * 0.5, c.b * 0.5, std::max(0.6f, c.a));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

bool WriteSceneSnapshotPng(const SceneGraph& graph, UiSystem* ui, const std::filesystem::path& file,
                           std::string* error) {
    const std::vector<DrawnShape> shapes = CollectShapesFromAbove(graph);
    const Vector2 screen = ui ? SnapshotScreenSize(*ui) : Vector2{0.0f, 0.0f};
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
