#include "ui/popups/PopupCanvas.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/popups/PopupManager.h"

namespace mirelon::ui {

PopupManager& CreatePopupCanvas(platform::SceneGraph& graph) {
    platform::SceneObject& root = graph.CreateObject("PopupCanvas");
    graph.SetKeepAcrossScenes(root);
    // The rectangles let the screen size reach the popups: their templates stretch over the
    // canvas, which without one is a point at the screen's corner. The overlay stretches over all
    // of it, so that it darkens and takes every tap beside the topmost popup.
    root.AddComponent<platform::RectTransform>();
    auto& canvas = root.AddComponent<platform::Canvas>();
    root.AddComponent<platform::GraphicRaycaster>();
    platform::SceneObject& overlayObject = graph.CreateObject("ModalOverlay", &root);
    auto& overlayRect = overlayObject.AddComponent<platform::RectTransform>();
    overlayRect.SetAnchorMin({0, 0});
    overlayRect.SetAnchorMax({1, 1});
    overlayRect.SetSizeDelta({0, 0});
    auto& overlay = overlayObject.AddComponent<platform::Image>();
    overlay.SetColor({0.0f, 0.0f, 0.0f, 0.5f});
    overlayObject.AddComponent<platform::Canvas>();
    auto& button = overlayObject.AddComponent<platform::Button>();
    auto& manager = root.AddComponent<PopupManager>();
    manager._modalOverlay = &overlay;
    manager._modalOverlayButton = &button;
    manager._containerCanvas = &canvas;
    button.OnClick().AddListener([&manager] { manager.OnOverlayCloseClicked(); });
    manager.HideOverlay();
    return manager;
}

} // namespace mirelon::ui
