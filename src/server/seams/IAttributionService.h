#pragma once

#include <cstdint>

namespace mirelon::server {

// The attribution service's level milestones (the account and tracking area implements it).
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void SendLevel10LevelUp() = 0;
    virtual void SendLevel12LevelUp() = 0;
    virtual void SendLevel15LevelUp() = 0;
    virtual void SendLevelUp(std::int32_t level) = 0;
};

} // namespace mirelon::server
