#pragma once

#include <cstdint>

namespace mirelon::server {

// The treasure-chest manager (boosters and offers area).
class ILotteryManager {
public:
    virtual ~ILotteryManager() = default;
    virtual bool HasChestBuilding() const = 0;
    virtual std::int64_t GetRemainingSecondsToNextChest() const = 0;
};

} // namespace mirelon::server
