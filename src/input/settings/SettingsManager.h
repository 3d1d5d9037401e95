#pragma once

#include "content/resources/IGraphLoader.h"
#include "input/settings/SettingsService.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "server/seams/ISettingsManager.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::input {

// The settings service: holds the player record's settings (the user manager hands each record's
// over) and saves the whole record with one "saveSettings" command.
class SettingsManager : public kernel::InitializableService,
                        public server::ISettingsManager,
                        public content::IGraphLoader {
public:
    using Inject = kernel::Inject<server::IRemoteServices, kernel::IMessageBus,
                                  kernel::Optional<platform::IKeyValueStore>>;
    SettingsManager(server::IRemoteServices& remoting, kernel::IMessageBus& bus,
                    platform::IKeyValueStore* store);

    std::shared_ptr<server::Settings> Settings() const override { return _settings; }
    void Settings(std::shared_ptr<server::Settings> value) override { _settings = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings> settings) override;

    // The avatar list of a manifest element: the "id" of every child "avatar".
    platform::Routine Load(content::GraphNode element, std::function<void()> callbackAction,
                           bool isLastManifest) override;

    SettingsService& Service() { return _service; }

protected:
    void InitializeSelf() override { IsInitializedSelf(true); }
    void DeInitializeSelf() override { IsInitializedSelf(false); }

private:
    SettingsService _service;
    platform::IKeyValueStore* _store;
    std::vector<std::string> _avatars;
    std::shared_ptr<server::Settings> _settings;
};

} // namespace mirelon::input
