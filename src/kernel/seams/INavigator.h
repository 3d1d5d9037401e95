#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// The window navigator as the back key sees it. Window types are named by their class name
// ("IntroWindow", "BoosterWindow").
class INavigator {
public:
    virtual ~INavigator() = default;
    virtual bool IsAnyWindowOpen() const = 0;
    // The type of the window shown, or none.
    virtual std::optional<std::string> CurrentBaseWindowType() const = 0;
    // Whether a window of that type is shown.
    virtual bool IsWindowOpen(std::string_view windowType) const = 0;
    // Whether a request for a window of that type waits in the queue.
    virtual bool IsWindowOfTypeInQueue(const std::string& windowType) const = 0;
    // Whether the client has a window of that type to show at all; a request for any other fails.
    virtual bool HasWindowType(std::string_view /*windowType*/) const { return true; }
    // Forgets the windows a close would return to; a navigator that keeps none has nothing to do.
    virtual void ClearWindowHistory() {}
};

} // namespace mirelon::kernel
