/*
 * Carries the settings commands from check to answer. Saving refuses a missing record, then
 * freezes a copy for sending and mirrors one flag to the device store. The login command does its
 * work when the answer arrives: it reads the JSON defensively, renames the local player on
 * success, and then announces the outcome on the bus.
 */
#include "input/settings/SettingsCommands.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/SetLoginPasswordResultMessage.h"
#include "server/commands/ExecutionBatchResult.h"

#include <nlohmann/json.hpp>

namespace mirelon::input {

SaveSettingsCommand::SaveSettingsCommand(std::shared_ptr<server::Settings> settings,
                                         platform::IKeyValueStore* store)
    : _settings(std::move(settings)), _store(store) {
    _batchType = BatchType::Instant;
}

server::CommandResult SaveSettingsCommand::ValidateExecution() const {
    // ExecuteCommand dereferences the pointer without a test, so a missing record has to be
    // refused here.
    if (!_settings) {
        return server::CommandResult::Refused("no settings to save");
    }
    return server::CommandResult::Passed();
}

void SaveSettingsCommand::ExecuteCommand() {
    _snapshot = *_settings;
    if (_store != nullptr) {
        // Read from the snapshot, not the live record, so the device flag matches what is sent.
        _store->SetInt(LowGraphicsKey, _snapshot.LowMemoryActive() ? 1 : 0);
    }
}

ChangeAvatarCommand::ChangeAvatarCommand(std::string gender) : _gender(std::move(gender)) {
    _batchType = BatchType::Instant;
}

SetLoginPasswordCommand::SetLoginPasswordCommand(std::string login) : _login(std::move(login)) {
    _batchType = BatchType::Instant;
}

void SetLoginPasswordCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    const nlohmann::json& data = result.Data();
    // The end iterator stands for "not found", also when the answer is no object at all.
    const auto success = data.is_object() ? data.find("success") : data.end();
    // The type test must come first, because get<bool> throws on another JSON type. An answer of
    // "success": 1 therefore counts as not renamed.
    const bool renamed = success != data.end() && success->is_boolean() && success->get<bool>();
    const auto message = data.is_object() ? data.find("message") : data.end();
    const std::string text = message != data.end() && message->is_string() ? message->get<std::string>() : "";
    auto* locator = kernel::ServiceLocator::Instance();
    if (renamed && locator != nullptr) {
        auto* users = locator->GetService<server::IUserManager>();
        if (server::IUser* user = users != nullptr ? users->User() : nullptr) {
            // Renaming comes before the announcement, so a subscriber that reads the user already
            // sees the new name.
            user->Username(_login);
        }
    }
    auto* bus = locator != nullptr ? locator->GetService<kernel::IMessageBus>() : nullptr;
    if (bus == nullptr) {
        platform::EngineLog::Warning("[Settings] no message bus: the login name answer is not announced");
        return;
    }
    bus->Publish(server::SetLoginPasswordResultMessage(_sender, renamed, text));
}

} // namespace mirelon::input
