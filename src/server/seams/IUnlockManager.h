#pragma once

#include <cstdint>

namespace mirelon::server {

// Unlockable features of the guidance area; the calendar popup needs the advisor.
enum class UnlockFeature : std::int32_t { advisorui = 0 };

// The guidance area's unlock manager.
class IUnlockManager {
public:
    virtual ~IUnlockManager() = default;
    virtual bool IsFeatureUnlocked(UnlockFeature feature) const = 0;
};

} // namespace mirelon::server
