#pragma once

#include "kernel/values/MongoId.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

// What the lower layers see of one of the player's boosters.
struct BoosterState {
    std::string TemplateID;
    bool Opened = false;
    bool Redeemed = false;
};

// The booster manager (boosters and offers area); the news check needs only the count of friend boosters.
class IBoosterManager {
public:
    virtual ~IBoosterManager() = default;
    virtual std::size_t AvailableFriendBoosterCount() const = 0;
    // A new closed booster of the template, its id; none when no template has that id.
    virtual std::optional<kernel::MongoId> AddBooster(const std::string& templateId) = 0;
    // The player's boosters in list order.
    virtual std::vector<BoosterState> GetCurrentUserBooster() const = 0;
};

} // namespace mirelon::server
