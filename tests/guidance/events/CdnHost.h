#pragma once

#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "ui/news/NewsHost.h"

#include <string>
#include <utility>

namespace mirelon::guidance::testing {

inline constexpr const char* Cdn = "https://cdn.mirelon.test";

// The asset host of the event windows' pictures and a routine host on the test's loop.
struct CdnHost : ui::INewsHost {
    explicit CdnHost(platform::FrameLoop& loop) : routines(loop) {}
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    std::string CdnUrl() const override { return Cdn; }
    void OpenLink(const std::string&) override {}
    platform::RoutineHost routines;
};

} // namespace mirelon::guidance::testing
