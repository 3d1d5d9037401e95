/*
 * Reads camera and pin anchors from scene references, and turns a click on the rotate button into
 * a RotateCameraMessage on the bus. The button listens only while it is enabled: OnEnable
 * registers the click and OnDisable removes it.
 */
#include "input/modes/CameraAnchors.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/ParkInputComponent.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"

namespace mirelon::input {

void FocusTransformProvider::SetFocusTransform(platform::SceneObject* anchor) {
    _focus = anchor != nullptr ? anchor->Ref() : platform::SceneRef<platform::SceneObject>();
}

std::optional<world::Vector3> FocusTransformProvider::FocusTransform() const {
    // The position is read on each call, so a moving anchor is followed.
    if (const platform::SceneObject* anchor = _focus.Get()) {
        return anchor->Position();
    }
    return std::nullopt;
}

std::optional<world::Vector3> FocusTransformProvider::PinTransform() const {
    if (const platform::SceneObject* anchor = _pin.Get()) {
        return anchor->Position();
    }
    return std::nullopt;
}

void RotateCameraButtonComponent::Awake() {
    Owner().SetActive(false);
}

void RotateCameraButtonComponent::OnEnable() {
    // A bus set beforehand wins; otherwise the lookup is repeated on each enable until one is
    // found.
    if (_bus == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _bus = locator->GetService<kernel::IMessageBus>();
        }
    }
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        _listener = button->OnClick().AddListener([this] { OnClickRotate(); });
    }
}

void RotateCameraButtonComponent::OnDisable() {
    // 0 means no listener is registered, and resetting to it keeps a second disable from removing
    // anything.
    if (auto* button = Owner().GetComponent<platform::Button>(); button != nullptr && _listener != 0) {
        button->OnClick().RemoveListener(_listener);
    }
    _listener = 0;
}

void RotateCameraButtonComponent::OnClickRotate() {
    ParkInputComponent* park = ParkInputComponent::Instance(Owner().Graph());
    if (_bus == nullptr || park == nullptr) {
        return;
    }
    // The turn is centred on the view position at the moment of the click.
    _bus->Publish(RotateCameraMessage(_sender, park->GetCurrentWorldViewPosition(), RotationAngle));
}

} // namespace mirelon::input
