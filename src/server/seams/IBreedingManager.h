#pragma once

#include <cstddef>

namespace mirelon::server {

// The breeding manager (animals area); the news check needs only the count of finished slots.
class IBreedingManager {
public:
    virtual ~IBreedingManager() = default;
    virtual std::size_t DoneSlotCount() const = 0;
};

} // namespace mirelon::server
