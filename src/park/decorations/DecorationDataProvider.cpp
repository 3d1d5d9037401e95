#include "park/decorations/DecorationDataProvider.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/WaterPlantCommand.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/PinModule.h"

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

} // namespace mirelon::park
