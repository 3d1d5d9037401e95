#include "park/decorations/DecorationDataProvider.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/EmployeeWaterPlantCommand.h"
#include "park/decorations/WaterPlantCommand.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/grid/CellSet.h"

#include <memory>

namespace mirelon::park {

DecorationDataProvider::DecorationDataProvider(VODecorationTemplate& templ, VODecoration& data,
                                               Services services)
    : TypedParkObjectDataProvider(templ, data, world::GameEntityTypes::DECORATIONS(),
                                  Actions{"createDecoration", "updateDecoration", "removeDecoration"}),
      _services(services), _needActive(NeedsWater()) {
    ++_instanceCount;
}

DecorationDataProvider::~DecorationDataProvider() {
    --_instanceCount;
}

std::shared_ptr<server::AbstractCommand>
DecorationDataProvider::CreateEntityCommand(const IPlaceableProduct& product, IWarehouseStack* stack) {
    return std::make_shared<CreateDecorationCommand>(product, *this, stack);
}

bool DecorationDataProvider::NeedsWater() const {
    const auto& waterTime = Data().WaterTime;
    return waterTime && _services.Clock != nullptr && waterTime->GetRemainingSeconds(*_services.Clock) < 1;
}

void DecorationDataProvider::UpdatePinNeed() {
    world::GameEntity* owner = Owner();
    world::PinModule* pins = owner != nullptr ? owner->GetModule<world::PinModule>() : nullptr;
    const bool needs = NeedsWater();
    if (pins != nullptr) {
        if (needs) {
            pins->ShowPin(_waterPin);
        } else {
            pins->HidePin(_waterPin);
        }
    }
    // Announced on a change only, never on every tick.
    if (needs != _needActive) {
        _needActive = needs;
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(DecorationWaterNeedChangedMessage(_sender, needs, *this));
        }
    }
}

void DecorationDataProvider::WaterPlant() {
    if (!NeedsWater()) {
        return;
    }
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound("water-splash", server::SoundType::SFX);
    }
    std::make_shared<WaterPlantCommand>(*this)->Execute();
    UpdatePinNeed();
}

void DecorationDataProvider::CommitPinAction(world::PinConfig& pin) {
    if (!NeedsWater()) {
        UpdatePinNeed();
        return;
    }
    if (&pin == &_waterPin) {
        WaterPlant();
    }
}

void DecorationDataProvider::HandleDragOver(const void* draggedObject) {
    if (_services.Drags != nullptr && _services.Drags->IsWaterPlantPin(draggedObject)) {
        WaterPlant();
    }
}

bool DecorationDataProvider::HasJob(std::string_view jobType) const {
    const world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->CurrentState() == world::GameEntityState::Placing) {
        return false;
    }
    if (jobType == "decorations") {
        return true;
    }
    return (jobType == "plant" || jobType == "any") && NeedsWater();
}

void DecorationDataProvider::DoJob(std::string_view jobType, VOEmployee* employee) {
    if (employee == nullptr || jobType != "plant" || !NeedsWater()) {
        return;
    }
    std::make_shared<EmployeeWaterPlantCommand>(*this, *employee)->Execute();
    UpdatePinNeed();
}

world::Cell DecorationDataProvider::ClosestCell(world::Cell from) const {
    const world::GameEntity* owner = Owner();
    const world::ISpatialModule* spatial = owner != nullptr ? owner->Spatial() : nullptr;
    const std::optional<world::Cell> closest =
        spatial != nullptr ? spatial->OccupiedCells().GetClosest(from) : std::nullopt;
    return closest.value_or(from);
}

world::Cell DecorationDataProvider::GetJobDirection(world::Cell from) const {
    const world::Cell to = ClosestCell(from);
    auto sign = [](std::int64_t d) { return static_cast<std::int32_t>((d > 0) - (d < 0)); };
    return world::Cell::GetCell(sign(std::int64_t{to.X()} - from.X()), sign(std::int64_t{to.Y()} - from.Y()));
}

std::optional<std::vector<world::Cell>> DecorationDataProvider::ActionSpotCells() const {
    world::GameEntity* owner = Owner();
    auto* border = owner != nullptr ? owner->GetModule<world::BorderModule>() : nullptr;
    if (border == nullptr || owner->EntityComponent() == nullptr) {
        return std::nullopt;
    }
    const world::CellSet& cells = border->SpotCellsWithCorners();
    return std::vector<world::Cell>(cells.begin(), cells.end());
}

} // namespace mirelon::park
