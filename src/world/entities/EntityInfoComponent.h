#pragma once

#include "world/grid/Vector3.h"

#include <functional>
#include <utility>

namespace mirelon::world {

class IPinProvider;

// The anchor and size of the screen element that carries a pin over an entity: the element
// grows as the camera zooms in (zoom 0.01) and shrinks as it zooms out (zoom 1).
class EntityInfoComponent {
public:
    using ZoomSource = std::function<float()>; // the park camera's zoom, 0.01 to 1

    explicit EntityInfoComponent(ZoomSource zoom) : _zoom(std::move(zoom)) {}

    bool Scalable = true;
    float MinScale = 0.7f; // at zoom 1
    float MaxScale = 1.2f; // at zoom 0.01
    bool AllowZoomOffset = true;
    float PixelOffsetX = 0.0f;

    IPinProvider* InfoProvider() const { return _infoProvider; }
    void SetInfoProvider(IPinProvider* provider) { _infoProvider = provider; }

    float Scale() const;
    // The provider's pin anchor, lowered by the zoom when allowed; the origin without a provider.
    Vector3 GetWorldPosition() const;

private:
    ZoomSource _zoom;
    IPinProvider* _infoProvider = nullptr;
};

} // namespace mirelon::world
