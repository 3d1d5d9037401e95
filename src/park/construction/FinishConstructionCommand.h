#pragma once

#include "park/construction/ConstructionFinishing.h"
#include "server/commands/Command.h"

#include <string>

namespace mirelon::park {

class ConstructionModule;

// Ends the construction timer of an animal, a building or an enclosure ("finishAnimal",
// "finishBuilding", "finishEnclosure", lazy). The first frozen animal the player ever hatches
// becomes a baby ("baby": true); every hatched animal opens the baby window 7 seconds later. A
// finished enclosure shows its add-animal pin. Refused when the object is not under construction
// (an animal whose ice block is breaking counts as finished) or has no record id to name.
class FinishConstructionCommand : public server::Command<FinishConstructionCommand> {
public:
    static constexpr float BabyWindowDelaySeconds = ConstructionFinishing::BabyWindowDelaySeconds;

    // The module belongs to an entity, which the command keeps alive until its window has opened.
    explicit FinishConstructionCommand(ConstructionModule& module);

    std::string CommandName() const override;
    bool IsBaby() const { return _isBaby; }

    template <class V> void Visit(V& v) {
        v("instance_id", _finishing.InstanceId());
        if (_isBaby) {
            v("baby", _isBaby);
        }
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;
    platform::Routine PlayExecutionEffects() override;

private:
    ConstructionFinishing _finishing;
    bool _isBaby = false;
};

} // namespace mirelon::park
