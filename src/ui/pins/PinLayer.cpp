/*
 * Builds the pins' canvas with the container beneath it, puts the manager on the canvas object and
 * wires it to both and to the default templates before handing it out.
 */
#include "ui/pins/PinLayer.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/pins/PinUIRenderManager.h"

namespace mirelon::ui {

PinUIRenderManager& CreatePinLayer(platform::SceneGraph& graph) {
    platform::SceneObject& root = graph.CreateObject("PinCanvas");
    graph.SetKeepAcrossScenes(root);
    root.AddComponent<platform::RectTransform>();
    // Beneath the interface: a window or the HUD takes a finger before a pin behind it.
    root.AddComponent<platform::Canvas>().SetSortingOrder(-2);
    root.AddComponent<platform::GraphicRaycaster>();
    platform::SceneObject& container = graph.CreateObject("PinContainer", &root);
    container.AddComponent<platform::RectTransform>();
    // The manager sits on the root because hiding the pin layer switches the container off, which
    // leaves the manager's own object active.
    auto& manager = root.AddComponent<PinUIRenderManager>();
    manager.RootCanvasRect = &root;
    manager.PinContainer = &container;
    manager.Prefabs = DefaultPinTemplates();
    return manager;
}

} // namespace mirelon::ui
