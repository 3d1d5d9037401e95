#pragma once

#include "platform/scene/ApplicationEvents.h"
#include "platform/scene/Component.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace mirelon::platform {
class Button;
class Canvas;
} // namespace mirelon::platform

namespace mirelon::ui {

// Disables and enables its button whenever the app gains or loses focus, which drops a pressed
// look left over from a touch that ended outside the app.
class PointerDownButtonComponent : public platform::Component,
                                   public platform::IApplicationFocusHandler,
                                   public platform::IPointerDownHandler,
                                   public platform::IPointerUpHandler {
public:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnPointerDown(platform::PointerEventData&) override {}
    void OnPointerUp(platform::PointerEventData&) override {}

private:
    platform::Button* _button = nullptr;
};

// True between pointer down and up on the element; the release raises StopDrag.
class DragDetector : public platform::Component,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler {
public:
    bool CurrentlyDragged() const { return _currentlyDragged; }
    void CurrentlyDragged(bool value) { _currentlyDragged = value; }
    platform::UiEvent<>& StopDrag() { return _stopDrag; }

    void OnPointerDown(platform::PointerEventData&) override { _currentlyDragged = true; }
    void OnPointerUp(platform::PointerEventData&) override;

private:
    bool _currentlyDragged = false;
    platform::UiEvent<> _stopDrag;
};

// Opens its link through the scene root's link rules (only web addresses reach the browser; action
// links go to their fixed targets), never straight through the system's URL opener.
class ExternalLinkButton : public platform::Component {
public:
    void OnClickVisitUrl();
    void Url(std::string url) { _url = std::move(url); }

    void Awake() override;

    template <class V> void Visit(V& v) { v("_url", _url); }

private:
    std::string _url;
};

// Shows a pin only while its object is seen by a camera: the pin view's and the canvas's enabled
// flags follow the renderer's visibility.
class PinVisibilityComponent : public platform::Component, public platform::IVisibilityHandler {
public:
    // The pin view.
    platform::Component* PinComponent = nullptr;

    void TogglePin(bool active);

    void OnStart() override;
    void OnBecameVisible() override { TogglePin(true); }
    void OnBecameInvisible() override { TogglePin(false); }

    template <class V> void Visit(V& v) { v("PinComponent", PinComponent); }

private:
    platform::Canvas* _canvas = nullptr;
};

// Debugging aid: logs what the UI ray cast hits whenever the primary mouse button goes down.
class OverlayBlockChecker : public platform::Component {
public:
    // The element, when it is the topmost child of its parent, becomes the lowest.
    void CheckIfIBlockEverything();
    void CastRay();

    void OnUpdate(float dt) override;
};

} // namespace mirelon::ui
