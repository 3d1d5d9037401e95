/*
 * Turns the camera zoom into a pin's scale and height.
 */
#include "world/entities/EntityInfoComponent.h"

#include "world/seams/IPinProvider.h"

namespace mirelon::world {

float EntityInfoComponent::Scale() const {
    if (!Scalable) {
        return 1.0f;
    }
    const float zoom = _zoom();
    // Linear in the zoom: with the default scales, zoom 0.505 gives 0.495 * -0.5 / 0.99 + 1.2 =
    // 0.95.
    return (zoom - 0.01f) * (MinScale - MaxScale) / 0.99f + MaxScale;
}

Vector3 EntityInfoComponent::GetWorldPosition() const {
    if (_infoProvider == nullptr) {
        return {};
    }
    Vector3 position = _infoProvider->GetPinPosition(PixelOffsetX);
    if (AllowZoomOffset) {
        position.y -= _zoom();
    }
    return position;
}

} // namespace mirelon::world
