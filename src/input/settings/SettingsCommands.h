#pragma once

#include "kernel/messages/MessageSender.h"
#include "server/commands/Command.h"
#include "server/seams/Settings.h"

#include <memory>
#include <string>

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::input {

// The device's own copy of the low-graphics choice.
inline constexpr const char* LowGraphicsKey = "Corvane.LowGraphicsActivated";

// Sends the whole settings record at once and mirrors the low-graphics flag on the device.
class SaveSettingsCommand : public server::Command<SaveSettingsCommand> {
public:
    // store: the device store; null leaves the device's flag alone.
    SaveSettingsCommand(std::shared_ptr<server::Settings> settings, platform::IKeyValueStore* store);

    std::string CommandName() const override { return "saveSettings"; }
    template <class V> void Visit(V& v) { v("settings", _snapshot); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    std::shared_ptr<server::Settings> _settings;
    platform::IKeyValueStore* _store;
    // The record as it was saved: a change after the save waits for the next one.
    server::Settings _snapshot;
};

// Sends the avatar's gender ("male" or "female") at once.
class ChangeAvatarCommand : public server::Command<ChangeAvatarCommand> {
public:
    explicit ChangeAvatarCommand(std::string gender);

    std::string CommandName() const override { return "changeAvatar"; }
    template <class V> void Visit(V& v) { v("gender", _gender); }

protected:
    void ExecuteCommand() override {}

private:
    std::string _gender;
};

// Sends a new login name at once. The password always goes empty, which the server reads as "no
// change": the client never sends a password this way. A successful answer renames the player
// and every answer is announced with SetLoginPasswordResultMessage.
class SetLoginPasswordCommand : public server::Command<SetLoginPasswordCommand> {
public:
    explicit SetLoginPasswordCommand(std::string login);

    std::string CommandName() const override { return "setLoginPassword"; }
    void ActionDone(const server::ExecutionBatchResult& result) override;
    template <class V> void Visit(V& v) {
        v("login", _login);
        v("password", _password);
    }

protected:
    void ExecuteCommand() override {}

private:
    std::string _login;
    const std::string _password;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::input
