#include "kernel/startup/ProcessDeepLinkManager.h"

#include "kernel/messages/DeepLinkMessage.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/Links.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"

namespace mirelon::kernel {

ProcessDeepLinkManager::ProcessDeepLinkManager(IServiceLocator& services, std::string openedWith)
    : _services(services), _openedWith(std::move(openedWith)) {}

void ProcessDeepLinkManager::Awake() {
    platform::SceneGraph& graph = Owner().Graph();
    // The first manager is kept across scenes; one that wakes later leaves.
    for (const platform::SceneObject* kept : graph.KeptScene().RootObjects()) {
        const auto* existing = kept->GetComponent<ProcessDeepLinkManager>();
        if (existing != nullptr && existing != this) {
            graph.Destroy(Owner());
            return;
        }
    }
    if (!_openedWith.empty()) {
        OnDeepLinkActivated(_openedWith);
    }
    if (Owner().Parent() == nullptr) {
        graph.SetKeepAcrossScenes(Owner());
    }
}

void ProcessDeepLinkManager::OnDeepLinkActivated(const std::string& url) {
    _deeplinkURL = url;
    if (_gameInitialized) {
        UseDeeplink();
    }
}

// A link the game cannot use is reported to the server as well, since it usually comes from a
// broken campaign or store page rather than from the player.
void ProcessDeepLinkManager::ReportWarning(const std::string& text) {
    platform::EngineLog::Write(platform::LogType::Warning, text, "");
    if (auto* errorLogger = _services.GetService<ErrorLogger>()) {
        errorLogger->LogError(platform::LogType::Warning, text, "");
    }
}

void ProcessDeepLinkManager::UseDeeplink() {
    if (_deeplinkURL.empty() || _deeplinkURL == NoLink) {
        return;
    }
    // Without the park layer no foreign park can be shown.
    if (const auto* park = _services.GetService<IParkLocation>();
        park != nullptr && !park->IsOwnParkShown()) {
        return;
    }
    const ParsedDeepLink link = ParseDeepLink(_deeplinkURL);
    if (link.Error == ParsedDeepLink::Failure::NotALink) {
        ReportWarning("Fake Deep Link: " + _deeplinkURL);
        return;
    }
    if (link.Error == ParsedDeepLink::Failure::UnknownType) {
        ReportWarning("Deep Link with unidentified DeepLinkType: " + link.TypeName);
        return;
    }
    std::string line = "ACTIVATED DEEPLINK\nLinkType: " + link.TypeName;
    for (std::size_t i = 0; i < link.Parameters.size(); ++i) {
        line += "\nParam " + std::to_string(i) + ":  " + link.Parameters[i];
    }
    platform::EngineLog::Info(line);
    if (auto* bus = _services.GetService<IMessageBus>()) {
        bus->Publish(DeepLinkMessage(_sender, link.Type, link.Parameters));
    }
    _deeplinkURL.clear();
    _gameInitialized = true;
}

} // namespace mirelon::kernel
