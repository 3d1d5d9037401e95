#pragma once

#include "kernel/values/MongoId.h"
#include "platform/core/Subscription.h"

#include <functional>
#include <string>

namespace mirelon::kernel {
class ServiceManager;
}
namespace mirelon::platform {
class FrameLoop;
}

namespace mirelon::app {

// A developer path through breeding while no breeding window exists (`mirelon --breeding-demo`):
// once the own park is shown it collects a breeding that is done, then starts one in a free slot
// with the first pair that may breed, pays to finish it at once and collects it. Each step goes
// through the breeding manager, the commands and the wallet as a window would, and is logged
// with "[BreedingDemo]". A step that cannot run is logged and ends the path.
class BreedingDemo {
public:
    // A step waits at most this long (game seconds) for the server.
    static constexpr double StepTimeout = 60.0;

    BreedingDemo(platform::FrameLoop& loop, std::function<kernel::ServiceManager*()> services);

private:
    enum class Step {
        WaitForPark,
        CollectDone,
        WaitCollect,
        Start,
        Accelerate,
        CollectStarted,
        WaitFinal,
        Done
    };

    void Tick();
    void Go(Step next);
    void Stop(const std::string& why);
    bool Collect(Step after);
    void StartPair();

    platform::FrameLoop& _loop;
    std::function<kernel::ServiceManager*()> _services;
    Step _step = Step::WaitForPark;
    Step _afterCollect = Step::Done;
    double _stepStart = 0.0;
    kernel::MongoId _slot;
    platform::Subscription _update;
};

} // namespace mirelon::app
