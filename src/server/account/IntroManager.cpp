#include "server/account/IntroManager.h"

#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/AccountEnvironment.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"

namespace mirelon::server {

IntroManager::IntroManager(kernel::IMessageBus& bus, AccountEnvironment& environment)
    : InitializableService(bus) {
    if (!environment.Store.GetString(PlayerIdKey).empty()) {
        return;
    }
    _userData = bus.Subscribe<UserDataReceivedMessage>([this](const UserDataReceivedMessage& message) {
        if (message.UserData() == nullptr || message.UserData()->CurrentLevel() != 1) {
            return;
        }
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        _bus->Publish(kernel::Navigate(_sender, IntroWindow, kernel::NavigateAction::Show, options));
    });
}

} // namespace mirelon::server
