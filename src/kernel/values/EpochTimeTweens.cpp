#include "kernel/values/EpochTimeTweens.h"

#include "platform/loop/IFrameLoop.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace mirelon::kernel {

namespace {

constexpr double kShareOfDistancePerFrame = 0.12;

struct Tween {
    EpochTime* time;
    EpochTime toTime;
    std::weak_ptr<int> running;
    bool done = false;

    // Lowers the flag once, whether the animation arrived or was stopped.
    void Finish() {
        if (std::exchange(done, true)) {
            return;
        }
        if (auto counter = running.lock()) {
            --*counter;
        }
    }
    // Whole seconds still to go, truncated toward zero.
    std::int64_t RemainingWholeSeconds() const {
        return static_cast<std::int64_t>(std::trunc(toTime - *time));
    }
};

void ScheduleStep(platform::IFrameLoop& loop, const std::shared_ptr<Tween>& tween) {
    loop.AtEndOfFrame([&loop, weak = std::weak_ptr<Tween>(tween)] {
        auto self = weak.lock();
        if (!self || self->done) {
            return;
        }
        const std::int64_t remaining = self->RemainingWholeSeconds();
        if (remaining == 0) {
            self->Finish();
            return;
        }
        self->time->Add(static_cast<double>(remaining) * kShareOfDistancePerFrame);
        if (self->RemainingWholeSeconds() == 0) {
            self->Finish();
            return;
        }
        ScheduleStep(loop, self);
    });
}

} // namespace

EpochTimeTweens::EpochTimeTweens(platform::IFrameLoop& loop) : _loop(loop) {}

platform::Subscription EpochTimeTweens::Start(EpochTime& time, const EpochTime& toTime) {
    auto tween = std::make_shared<Tween>(Tween{&time, toTime, _running});
    ++*_running;
    if (tween->RemainingWholeSeconds() == 0) {
        tween->Finish();
        return {};
    }
    ScheduleStep(_loop, tween);
    // The token owns the animation: the hooks hold it weakly, so disposing of the token stops it.
    return platform::Subscription([tween] { tween->Finish(); });
}

platform::Subscription EpochTime::TweenTo(const EpochTime& toTime, EpochTimeTweens& tweens) {
    return tweens.Start(*this, toTime);
}

} // namespace mirelon::kernel
