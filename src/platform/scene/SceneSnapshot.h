#pragma once

#include "platform/assets/Asset.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace mirelon::platform {

class SceneGraph;
class UiSystem;

// One renderer of the loaded scenes seen from above: the corners of its box on the ground plane
// (world x, world z), its tint and its height for the drawing order. A mesh renderer whose
// object holds a mesh is drawn as that mesh's triangles (three points each, degenerate ones left
// out); its corners are then their bounding rectangle.
struct DrawnShape {
    Vector2 corners[4];
    Rgba colour;
    float height = 0.0f;
    std::vector<Vector2> triangles;
    // A mesh of an object marked static (the ground): drawn, but the picture fits the other shapes
    // when there are any, so a map-wide ground does not shrink the park to a few pixels.
    bool backdrop = false;
};

// Every enabled renderer of the loaded scenes' objects active in the hierarchy, lowest first.
std::vector<DrawnShape> CollectShapesFromAbove(const SceneGraph& graph);

// Where DrawSceneFromAbove puts the world: the pixel of a world point on the ground plane.
struct SceneFromAboveView {
    double minX = 0, minZ = 0;   // the world point at the top left corner of the drawn area
    double left = 0, top = 0;    // that corner's pixel
    double unit = 0;             // pixels per world unit (one cell)
    double spanX = 0, spanZ = 0; // the whole cells drawn across and down
    double PixelX(double worldX) const { return left + (worldX - minX) * unit; }
    double PixelY(double worldZ) const { return top + (worldZ - minZ) * unit; }
};

// The view that DrawSceneFromAbove fits to the shapes in the rectangle (x, y, width, height); none
// while there is nothing to draw.
std::optional<SceneFromAboveView> FitSceneFromAbove(const std::vector<DrawnShape>& shapes, double x, double y,
                                                    double width, double height);

// The picture of the scene from above: one square per world unit (a grid cell), world x to the
// right and world z downwards, the ground as a chequered area under everything drawn, each
// renderer as a filled outline of its box. Draws into the rectangle (x, y, width, height) of cr,
// fitting the shapes' extent; a view only, it changes nothing.
void DrawSceneFromAbove(cairo_t* cr, const std::vector<DrawnShape>& shapes, double x, double y, double width,
                        double height);

// One PNG of what a person would see: the interface at the screen's size (when ui is given) and,
// beside it, the scene from above in a square panel at least as tall as the screen (640 pixels
// without an interface), empty ground while nothing is built. False, with the reason in error,
// when the file cannot be written.
bool WriteSceneSnapshotPng(const SceneGraph& graph, UiSystem* ui, const std::filesystem::path& file,
                           std::string* error = nullptr);

} // namespace mirelon::platform
