#pragma once

#include "platform/loop/Routine.h"

#include <string>

namespace mirelon::ui {

// What the server news need of the application root: its routines (which outlive every view),
// the static asset host's address and the link rules.
class INewsHost {
public:
    virtual ~INewsHost() = default;
    virtual platform::RoutineHandle StartRoutine(platform::Routine routine) = 0;
    // Without a trailing "/"; empty when none is configured.
    virtual std::string CdnUrl() const = 0;
    virtual void OpenLink(const std::string& link) = 0;
};

} // namespace mirelon::ui
