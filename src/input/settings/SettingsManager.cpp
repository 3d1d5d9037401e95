/*
 * Keeps the current settings record, saves it through a command, and collects avatar ids from
 * loaded manifests.
 */
#include "input/settings/SettingsManager.h"

#include "input/settings/SettingsCommands.h"
#include "platform/core/Log.h"

namespace mirelon::input {

SettingsManager::SettingsManager(server::IRemoteServices& remoting, kernel::IMessageBus& bus,
                                 platform::IKeyValueStore* store)
    : InitializableService(bus), _service(remoting), _store(store) {}

void SettingsManager::SaveSettings(std::shared_ptr<server::Settings> settings) {
    if (!settings) {
        platform::EngineLog::Warning("[Settings] nothing to save");
        return;
    }
    // Copied before the move below empties the parameter; the saved record also becomes the one
    // held here.
    _settings = settings;
    std::make_shared<SaveSettingsCommand>(std::move(settings), _store)->Execute();
}

platform::Routine SettingsManager::Load(content::GraphNode element, std::function<void()>, bool) {
    if (element) {
        for (const auto& avatar : element->GetChildNodes("avatar")) {
            // Ids are appended without a duplicate check, so a further load extends the list.
            _avatars.push_back(avatar->GetAttribute("id", ""));
        }
    }
    co_await platform::NextFrame();
}

} // namespace mirelon::input
