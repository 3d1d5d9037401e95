#pragma once

#include "platform/input/Input.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"
#include "ui/testing/UiRig.h"

namespace mirelon::ui::testing {

// Whatever lies beneath the interface (the park, the HUD): notes the taps that reach it.
class Beneath : public platform::Component, public platform::IPointerClickHandler {
public:
    void OnPointerClick(platform::PointerEventData&) override { ++taps; }
    int taps = 0;
};

// A screen of 400 x 300 with an event system and, under every other canvas, a full-screen one
// that counts the taps reaching it.
struct TapScreen {
    explicit TapScreen(UiRig& rig) : rig(rig) {
        rig.graph.Extension<platform::UiSystem>().SetScreenSize({400, 300});
        platform::SceneObject& events = rig.graph.CreateObject("EventSystem");
        events.AddComponent<platform::EventSystem>();
        events.AddComponent<platform::StandaloneInputModule>();
        platform::SceneObject& hud = rig.graph.CreateObject("Beneath");
        hud.AddComponent<platform::RectTransform>();
        hud.AddComponent<platform::Canvas>().SetSortingOrder(-100);
        hud.AddComponent<platform::GraphicRaycaster>();
        hud.AddComponent<platform::Image>();
        beneath = &hud.AddComponent<Beneath>();
    }

    void Tap(platform::Vector2 at) {
        platform::Input& pointer = rig.graph.Extension<platform::Input>();
        pointer.SetMousePosition(at);
        pointer.PressMouseButton(0);
        rig.Advance(0.05f);
        pointer.ReleaseMouseButton(0);
        rig.Advance(0.2f);
    }
    int TapsBeneath() const { return beneath->taps; }

    UiRig& rig;
    Beneath* beneath = nullptr;
};

} // namespace mirelon::ui::testing
