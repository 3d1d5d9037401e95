#pragma once

#include "kernel/messages/MessageSender.h"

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

// The object a finishing command names: its entity (held weakly: a popup or a reply may outlive
// the park, and with it the services the entity's modules reach on their way out), its record's
// ids and the service that turns a hatched animal into a baby. The free finish and the paid one
// both take it when they are made and run the same steps after their own first step.
struct ConstructionFinishing {
    static constexpr float BabyWindowDelaySeconds = 7.0f;

    explicit ConstructionFinishing(ConstructionModule& module);

    // No entity (or no longer one) or no record id: nothing to name in the command.
    bool Placed() const { return !_entity.expired() && !_instanceId.empty(); }
    // The module while its entity holds it; null once the entity has gone or was disposed.
    ConstructionModule* Module() const { return _module.lock().get(); }
    // The module's command name, kept from when the command was made.
    const std::string& CommandName() const { return _commandName; }
    bool IsAnimalConstruction() const { return _animal; }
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
    // Both weakly: a disposed entity (a reload) lives on without its modules.
    std::weak_ptr<ConstructionModule> _module;
    std::weak_ptr<world::GameEntity> _entity;
    IChangeToBabyActionFactory* _babyActions = nullptr;
    std::string _instanceId;
    std::string _templateId;
    std::string _commandName;
    bool _animal = false;
};

} // namespace mirelon::park
