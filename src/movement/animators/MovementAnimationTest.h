#pragma once

#include "platform/scene/Component.h"

namespace mirelon::movement {

// A development aid for animator set-ups: drives the movement parameters of the animator on its
// object from the keyboard ("Vertical" and "Horizontal" axes, shift to sprint, H/J/K for the
// happy, eat and play triggers, L to toggle sad).
class MovementAnimationTest : public platform::Component {
public:
    void OnUpdate(float dt) override;
};

} // namespace mirelon::movement
