#pragma once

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

} // namespace mirelon::platform
