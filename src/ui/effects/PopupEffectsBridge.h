#pragma once

#include "kernel/services/MessageSubscriptionToken.h"

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::presentation {
class EffectManager;
}

namespace mirelon::ui {

class PopupManager;

// The effect manager sits below the popups and cannot hear their closing: this tells it of each
// closed popup and whether another waits behind it. Both stay the scene's; the subscription ends
// with the returned token, and a destroyed manager is skipped.
kernel::MessageSubscriptionToken BridgePopupsToEffects(kernel::IMessageBus& bus, PopupManager& popups,
                                                       presentation::EffectManager& effects);

} // namespace mirelon::ui
