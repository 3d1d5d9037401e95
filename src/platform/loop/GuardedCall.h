#pragma once

#include "platform/core/GameDataError.h"
#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace mirelon::platform {

// The text of an exception caught with catch (...).
inline std::string DescribeException(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Runs f; an exception is logged as "Exception in <what>: <message>" and swallowed, so that one
// failing callback never stops the rest of the frame. Returns false when f threw.
template <class F> bool GuardedCall(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        EngineLog::Write(LogType::Exception, std::string("Exception in ") + what + ": " +
                                                 DescribeException(std::current_exception()));
        return false;
    }
}

// GuardedCall for the handler of a player's action: missing or mistyped game data refuses the
// action (RefusedActions) instead of being logged as an exception, which would end the game.
template <class F> bool GuardedAction(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const GameDataError& e) {
        RefusedActions::Report(e.what());
        return false;
    } catch (...) {
        EngineLog::Write(LogType::Exception, std::string("Exception in ") + what + ": " +
                                                 DescribeException(std::current_exception()));
        return false;
    }
}

} // namespace mirelon::platform
