/*
 * Forwards each PopupClosedMessage on the bus to the effect manager, asking HasNext only when the
 * message is handled.
 */
#include "ui/effects/PopupEffectsBridge.h"

#include "kernel/services/IMessageBus.h"
#include "platform/scene/SceneObject.h"
#include "presentation/effects/EffectManager.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PopupMessages.h"

namespace mirelon::ui {

kernel::MessageSubscriptionToken BridgePopupsToEffects(kernel::IMessageBus& bus, PopupManager& popups,
                                                       presentation::EffectManager& effects) {
    return bus.Subscribe<PopupClosedMessage>(
        [popupsRef = platform::RefTo(popups),
         effectsRef = platform::RefTo(effects)](const PopupClosedMessage&) {
            // The lambda holds scene references, so a message that arrives after either manager is
            // destroyed ends here.
            if (popupsRef.Destroyed() || effectsRef.Destroyed()) {
                return;
            }
            effectsRef->OnPopupClosed(popupsRef->HasNext());
        });
}

} // namespace mirelon::ui
