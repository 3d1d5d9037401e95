#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/scene/Component.h"

#include <string>

namespace mirelon::kernel {

class IServiceLocator;

// Turns the app link the client was opened with into a DeepLinkMessage once the player is in the
// own park: at the next LoadingScreenHiddenMessage, or at once after the first link was applied.
// A link that fails a check stays stored and is tried again later.
class ProcessDeepLinkManager : public platform::Component {
public:
    static constexpr const char* NoLink = "[none]";

    // openedWith: the address the app was opened with, empty when none.
    ProcessDeepLinkManager(IServiceLocator& services, std::string openedWith);

    void Awake() override;
    void OnDeepLinkActivated(const std::string& url);
    void UseDeeplink();

    const std::string& StoredLink() const { return _deeplinkURL; }

private:
    void ReportWarning(const std::string& text);

    IServiceLocator& _services;
    std::string _openedWith;
    std::string _deeplinkURL = NoLink;
    bool _gameInitialized = false;
    MessageSender _sender{this};
};

} // namespace mirelon::kernel
