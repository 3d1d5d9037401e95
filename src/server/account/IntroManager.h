#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"

#include <string>

namespace mirelon::server {

struct AccountEnvironment;

// The intro service: the interface has no operations.
class IIntroManager {
public:
    virtual ~IIntroManager() = default;
};

// Opens "IntroWindow" for a brand-new player: on a device without a stored "PlayerId", every
// player record of a player at level 1 asks for the intro.
class IntroManager : public kernel::InitializableService, public IIntroManager {
public:
    static constexpr const char* PlayerIdKey = "PlayerId";
    static constexpr const char* IntroWindow = "IntroWindow";

    using Inject = kernel::Inject<kernel::IMessageBus, AccountEnvironment>;
    IntroManager(kernel::IMessageBus& bus, AccountEnvironment& environment);

    std::string ToString() const override { return "IntroManager"; }

protected:
    void InitializeSelf() override { IsInitializedSelf(true); }
    void DeInitializeSelf() override { IsInitializedSelf(false); }

private:
    kernel::MessageSender _sender{this};
    kernel::MessageSubscriptionToken _userData;
};

} // namespace mirelon::server
