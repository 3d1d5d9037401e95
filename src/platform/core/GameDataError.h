#pragma once

#include "platform/core/Subscription.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::platform {

// Game data the server sends (a constant, a buy option, a template) is missing or of another
// kind than the code reads. Met while handling a player's action it refuses that action; the game
// goes on. An out_of_range, so that code that tests for a missing key still catches it.
class GameDataError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Where refused actions are told: each is logged as an error, and the listeners (the error popup)
// hear of it.
class RefusedActions {
public:
    static void Report(std::string_view reason);
    [[nodiscard]] static Subscription Listen(std::function<void(const std::string&)> listener);
};

} // namespace mirelon::platform
