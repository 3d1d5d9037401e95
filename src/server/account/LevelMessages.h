#pragma once

#include "kernel/messages/MessageBase.h"
#include "server/account/VOLevelTemplate.h"

#include <utility>
#include <vector>

namespace mirelon::server {

// The level table arrived.
class LevelConfigRecievedMessage : public kernel::MessageBase {
public:
    LevelConfigRecievedMessage(kernel::SenderRef sender, std::vector<VOLevelTemplate> levelConfig)
        : MessageBase(std::move(sender)), _levelConfig(std::move(levelConfig)) {}
    const std::vector<VOLevelTemplate>& LevelConfig() const { return _levelConfig; }

private:
    std::vector<VOLevelTemplate> _levelConfig;
};

// The level-up popup closed on a reached level.
class LevelReachedMessage : public kernel::MessageBase {
public:
    LevelReachedMessage(kernel::SenderRef sender, VOLevelTemplate level)
        : MessageBase(std::move(sender)), _level(std::move(level)) {}
    const VOLevelTemplate& Level() const { return _level; }

private:
    VOLevelTemplate _level;
};

} // namespace mirelon::server
