/*
 * Projects a world point through a camera into viewport fractions and scales these by the size of
 * a canvas found by name. The cell variant only builds a world point and takes the same path
 * through the main camera. Nothing is kept between calls, so camera and canvas are looked up
 * afresh each time.
 */
#include "ui/widgets/WorldGUIUtils.h"

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "world/grid/Cell.h"

#include <string>

namespace mirelon::ui {

namespace {

// Null covers both a missing "UICamera" object and one without a camera component; the caller
// turns either into a warning that names the canvas.
platform::Camera* ViewCamera(platform::SceneGraph& graph, bool useUiCamera) {
    if (!useUiCamera) {
        return platform::Camera::Main(graph);
    }
    platform::SceneObject* object = graph.Find("UICamera");
    return object != nullptr ? object->GetComponent<platform::Camera>() : nullptr;
}

} // namespace

platform::Vector2 WorldGUIUtils::WorldToScreenPosition(platform::SceneGraph& graph, platform::Vector3 world,
                                                       std::string_view canvas, bool useUiCamera) {
    platform::Camera* camera = ViewCamera(graph, useUiCamera);
    if (camera == nullptr) {
        platform::EngineLog::Warning(
            useUiCamera ? "no UI camera to project onto canvas '" + std::string(canvas) + "'"
                        : "no main camera to project onto canvas '" + std::string(canvas) + "'");
        return {};
    }
    const platform::Vector3 viewport = camera->WorldToViewportPoint(world);
    platform::SceneObject* object = graph.Find(canvas);
    if (object == nullptr) {
        platform::EngineLog::Warning("canvas named '" + std::string(canvas) + "' not found");
        return {};
    }
    if (object->GetComponent<platform::Canvas>() == nullptr) {
        platform::EngineLog::Warning("canvas gameobject '" + std::string(canvas) +
                                     "' has no canves component");
        return {};
    }
    const auto* rect = object->GetComponent<platform::RectTransform>();
    const platform::UiRect area = rect != nullptr ? rect->GetRect() : platform::UiRect{};
    // A viewport point of (0.5, 0.25) on an area of 1920 by 1080 gives (960, 270). Fractions
    // outside 0..1 are not clamped, so -0.1 gives x = -192.
    return {viewport.x * area.width, viewport.y * area.height};
}

platform::Vector2 WorldGUIUtils::CellToScreenPosition(platform::SceneGraph& graph, const world::Cell& cell,
                                                      float heightOffset, std::string_view canvas) {
    // One cell step is one world unit: cell (3, 7) at height 2 becomes world (3, 2, 7).
    return WorldToScreenPosition(
        graph, {static_cast<float>(cell.X()), heightOffset, static_cast<float>(cell.Y())}, canvas, false);
}

} // namespace mirelon::ui
