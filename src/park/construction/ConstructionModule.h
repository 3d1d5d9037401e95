#pragma once

#include "park/objects/PlacementSeams.h"
#include "world/entities/IGameEntityModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <cstdint>
#include <string>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::world {
class PinModule;
}

namespace mirelon::park {

class IConstructionData;
class IConstructionTemplate;

// The construction timer of an animal, a building or an enclosure: the record's completion time,
// set while it is being built. Its finish pin and menu button execute FinishConstructionCommand.
// The finish effects, the renderer update and the entrance check belong to the scene and the
// buildings area and are not part of it yet.
class ConstructionModule : public world::GameEntityModule,
                           public IConstructionModule,
                           public world::IConstructionStateModule {
public:
    // The record, template and pin belong to the entity and outlive the module. The clock may be
    // null for a module that is never started.
    ConstructionModule(IConstructionData& data, const IConstructionTemplate& templ, world::PinModule* pin,
                       std::string commandName, const kernel::DateUtils* clock);

    // "Animal", "Building" or "Enclosure": the tail of the finish command's name.
    const std::string& CommandName() const { return _commandName; }
    bool IsAnimalConstruction() const { return _commandName == "Animal"; }
    bool UnderConstruction() const override;
    // Whole seconds left (never below 0) over the template's construction time; 0 once built.
    // Without a clock the time left is unknown and counts as all of it.
    float GetRemainingCompletionTimePercent() const override;
    world::PinModule* Pin() const { return _pin; }

    // Completion = now + the template's construction time; returns that time in seconds.
    std::int32_t StartConstruction() override;
    // Clears the timer for every kind, hatched animals included, so nothing is finished twice.
    void FinishConstruction();

private:
    IConstructionData& _data;
    const IConstructionTemplate& _template;
    world::PinModule* _pin;
    std::string _commandName;
    const kernel::DateUtils* _clock;
};

} // namespace mirelon::park
