#pragma once

#include "kernel/messages/MessageBase.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace mirelon::server {

// The player's settings (the input and HUD area implements it); the record is its JSON.
class ISettingsManager {
public:
    virtual ~ISettingsManager() = default;
    virtual const nlohmann::json& Settings() const = 0;
    virtual void Settings(nlohmann::json value) = 0;
    virtual bool LowMemoryActive() const = 0;
};

// The player changed a setting.
class SettingsChangedMessage : public kernel::MessageBase {
public:
    SettingsChangedMessage(kernel::SenderRef sender, nlohmann::json settings)
        : MessageBase(std::move(sender)), _settings(std::move(settings)) {}
    const nlohmann::json& Settings() const { return _settings; }

private:
    nlohmann::json _settings;
};

} // namespace mirelon::server
