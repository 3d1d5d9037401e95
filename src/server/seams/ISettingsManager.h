#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/seams/Settings.h"

#include <memory>
#include <utility>

namespace mirelon::server {

// The player's settings service (the input and HUD area implements it).
class ISettingsManager {
public:
    virtual ~ISettingsManager() = default;
    // The player record's settings; null until the first player record.
    virtual std::shared_ptr<server::Settings> Settings() const = 0;
    virtual void Settings(std::shared_ptr<server::Settings> value) = 0;
    // Keeps the record and sends all of it to the server at once.
    virtual void SaveSettings(std::shared_ptr<server::Settings> settings) = 0;
};

// The settings record changed (a volume slider stored a new value).
class SettingsChangedMessage : public kernel::MessageBase {
public:
    SettingsChangedMessage(kernel::SenderRef sender, std::shared_ptr<server::Settings> settings)
        : MessageBase(std::move(sender)), _settings(std::move(settings)) {}
    const std::shared_ptr<server::Settings>& Settings() const { return _settings; }

private:
    std::shared_ptr<server::Settings> _settings;
};

} // namespace mirelon::server
