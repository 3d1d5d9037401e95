#pragma once

#include "kernel/messages/MessageBase.h"

#include <memory>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::server {
class IStatistics;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class ConstructionModule;
class IChangeToBabyActionFactory;

// The object a finishing command names: its entity (kept alive until the baby window has
// opened), its record's ids and the service that turns a hatched animal into a baby. The free
// finish and the paid one both take it when they are made and run the same steps after their
// own first step.
struct ConstructionFinishing {
    static constexpr float BabyWindowDelaySeconds = 7.0f;

    explicit ConstructionFinishing(ConstructionModule& module);

    // No entity or no record id: nothing to name in the command.
    bool Placed() const { return _entity != nullptr && !_instanceId.empty(); }
    const std::string& InstanceId() const { return _instanceId; }

    // After the module's own finish: the first frozen animal the player ever hatches becomes a
    // baby (the answer is true then), a finished enclosure shows its add-animal pin, and the
    // template's "<id>_finished" statistic counts one more.
    bool ApplyFinishSteps(server::IStatistics* statistics) const;

    // The hatched animal's baby window (sent by `sender`, after the delay above), and one more
    // "frozen_finished".
    void OpenBabyWindow(const kernel::SenderRef& sender, kernel::IMessageBus* bus,
                        server::IStatistics* statistics) const;

private:
    ConstructionModule& _module;
    std::shared_ptr<world::GameEntity> _entity;
    IChangeToBabyActionFactory* _babyActions = nullptr;
    std::string _instanceId;
    std::string _templateId;
};

} // namespace mirelon::park
