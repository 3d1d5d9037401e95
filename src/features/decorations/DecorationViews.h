#pragma once

#include "platform/scene/Component.h"

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::features {

// A HUD button that starts the bulldozer through the registered BulldozerStarter; the warehouse
// window's bulldozer tab does so once that window exists.
class BulldozerButton : public platform::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void StartBulldozer();

    template <class V> void Visit(V&) {}

private:
    int _listener = 0;
};

// The decorations area's view classes (the bulldozer button, the fuel shop and gauge) under their
// class names.
void RegisterDecorationViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
