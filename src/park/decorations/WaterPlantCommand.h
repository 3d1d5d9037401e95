#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::park {

class DecorationDataProvider;

// The player waters a thirsty plant ("waterPlant"): its next water time is now + the template's
// water duration, the watering XP (with the premium account's watering bonus) is granted at the
// plant's cell and reported as "client_xp", and "plants_watered" is counted. Refused, changing
// nothing, for a plant that does not need water, has no server id or no clock.
class WaterPlantCommand : public server::Command<WaterPlantCommand> {
public:
    explicit WaterPlantCommand(DecorationDataProvider& plant);

    std::string CommandName() const override { return "waterPlant"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_xp", _clientXp);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    // The premium bonus's text over the plant's centre cell, when a bonus applied.
    void PublishExecutionMessages() override;

private:
    DecorationDataProvider& _plant;
    std::string _instanceId;
    std::int32_t _clientXp = 0;
    std::optional<std::int32_t> _bonusPercent;
};

} // namespace mirelon::park
