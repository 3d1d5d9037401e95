/*
 * Answers input, focus and visibility events by switching buttons, pins and canvases, raising an
 * event, opening a link or logging a ray cast. The components share no state with each other. The
 * button and the canvas are looked up once, in Awake and OnStart, and the later handlers work with
 * what was found, doing without it when it is null.
 */
#include "ui/widgets/InputHelpers.h"

#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectables.h"

#include <vector>

namespace mirelon::ui {

void PointerDownButtonComponent::Awake() {
    _button = Owner().GetComponent<platform::Button>();
}

void PointerDownButtonComponent::OnApplicationFocus(bool) {
    if (_button != nullptr) {
        _button->SetEnabled(false);
        _button->SetEnabled(true);
    }
}

void DragDetector::OnPointerUp(platform::PointerEventData&) {
    // Cleared before the event goes out, so listeners that ask CurrentlyDragged already get false.
    _currentlyDragged = false;
    _stopDrag.Invoke();
}

void ExternalLinkButton::Awake() {
    // The handler is registered under this string, so whatever calls it by name depends on the
    // exact spelling.
    RegisterMethod("OnClickVisitUrl", [this](const auto&) { OnClickVisitUrl(); });
}

void ExternalLinkButton::OnClickVisitUrl() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    auto* root = locator != nullptr ? locator->GetService<kernel::Bootstrap>() : nullptr;
    if (root == nullptr) {
        platform::EngineLog::Warning("ExternalLinkButton: no scene root to open the link with");
        return;
    }
    root->OpenLink(_url);
}

void PinVisibilityComponent::OnStart() {
    // Must come before the TogglePin call, which switches this canvas together with the pin.
    _canvas = platform::Canvas::NearestCanvas(Owner());
    TogglePin(false);
}

void PinVisibilityComponent::TogglePin(bool active) {
    if (PinComponent == nullptr || PinComponent->Enabled() == active) {
        return;
    }
    PinComponent->SetEnabled(active);
    if (_canvas != nullptr) {
        _canvas->SetEnabled(active);
    }
}

void OverlayBlockChecker::CheckIfIBlockEverything() {
    const platform::SceneObject* parent = Owner().Parent();
    // The last child counts as topmost. For an only child the move changes nothing.
    if (parent != nullptr && parent->ChildCount() > 0 &&
        parent->Child(parent->ChildCount() - 1) == &Owner()) {
        Owner().SetAsFirstSibling();
    }
}

void OverlayBlockChecker::CastRay() {
    platform::EventSystem* system = platform::EventSystem::Current(Owner());
    if (system == nullptr) {
        return;
    }
    platform::PointerEventData data;
    data.pointerId = -1;
    data.position = Owner().Graph().Extension<platform::Input>().MousePosition();
    std::vector<platform::RaycastResult> hits;
    system->RaycastAll(data, hits);
    // With no hits, or a hit object that no longer resolves, the logged name is empty.
    const platform::SceneObject* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
    const std::string first = hit != nullptr ? hit->Name() : "";
    platform::EngineLog::Warning("HITTEST Count: " + std::to_string(hits.size()) +
                                 " First hit Object: " + first);
}

void OverlayBlockChecker::OnUpdate(float) {
    if (Owner().Graph().Extension<platform::Input>().GetMouseButtonDown(0)) {
        CastRay();
    }
}

} // namespace mirelon::ui
