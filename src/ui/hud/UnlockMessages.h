#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/seams/IUnlockManager.h"

#include <utility>

namespace mirelon::ui {

// A feature has just been unlocked, locked again or bought.
class UnlockedNewFeatureMessage : public kernel::MessageBase {
public:
    UnlockedNewFeatureMessage(kernel::SenderRef sender, server::UnlockFeature feature)
        : MessageBase(std::move(sender)), Feature(feature) {}
    server::UnlockFeature Feature;
};

// A player record has been sorted into locked and unlocked features (just before
// SetupFeaturesMessage).
class UnlockedObjectsReceivedMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The unlock manager has sorted every feature into locked and unlocked.
class SetupFeaturesMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

} // namespace mirelon::ui
