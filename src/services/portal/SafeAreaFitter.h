#pragma once

#include "platform/scene/Component.h"

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::services::portal {

// Fits its own rectangle to the screen's safe area when it wakes (anchors = the safe area over
// the screen size), so a popup canvas's content clears a notch; a later change is not followed.
class SafeAreaFitter : public platform::Component {
public:
    void Awake() override;
};

// Under the names the portal, consent and account-deletion canvases use.
void RegisterSafeAreaFitters(platform::ComponentRegistry& registry);

} // namespace mirelon::services::portal
