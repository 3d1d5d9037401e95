/*
 * Keeps a plant's water need, its pin and the message about it in step, and answers for the
 * decoration as a job site, in cutscenes and in event sales. NeedsWater works the need out afresh
 * from the record and the clock, while _needActive remembers the last known state; UpdatePinNeed
 * compares the two. Watering by pin, drag or gardener ends in UpdatePinNeed, so pin and message
 * need not wait for the next tick.
 */
#include "park/decorations/DecorationDataProvider.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/EmployeeWaterPlantCommand.h"
#include "park/decorations/WaterPlantCommand.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/grid/CellSet.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::park {

world::PinConfig DecorationDataProvider::MakeWaterPin() {
    world::PinConfig pin("water_pin", world::PinBaseType::WaterPlantPin);
    pin.IconName = "water";
    return pin;
}

// The need is first read here without a message, so a plant that is already thirsty when its
// provider is made is not announced until that changes. NeedsWater uses _services, which must
// therefore stay declared before _needActive.
DecorationDataProvider::DecorationDataProvider(VODecorationTemplate& templ, VODecoration& data,
                                               Services services)
    : TypedParkObjectDataProvider(templ, data, world::GameEntityTypes::DECORATIONS(),
                                  Actions{"createDecoration", "updateDecoration", "removeDecoration"}),
      _services(services), _needActive(NeedsWater()) {
    ++_instanceCount;
    const server::IUser* user = _services.Users != nullptr ? _services.Users->User() : nullptr;
    if (_services.Bus != nullptr && user != nullptr && !user->TutorialFinished()) {
        // Kept for the provider's life, also once the tutorial has ended.
        _cutsceneStarted = _services.Bus->Subscribe<StartCutsceneMessage>(
            [this](const StartCutsceneMessage&) { ShowDuringCutscene(false); });
        _cutsceneFinished = _services.Bus->Subscribe<CutsceneFinishedMessage>(
            [this](const CutsceneFinishedMessage&) { ShowDuringCutscene(true); });
    }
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
    // With 1 second left the plant is still fine, with 0 it is thirsty; a record without a water
    // time never is.
    return waterTime && _services.Clock != nullptr && waterTime->GetRemainingSeconds(*_services.Clock) < 1;
}

void DecorationDataProvider::UpdatePinNeed() {
    world::GameEntity* owner = Owner();
    world::PinModule* pins = _pins.Of(owner);
    const bool needs = NeedsWater();
    // Repeated on every call, not just on a change, so a pin module that was missing earlier still
    // gets the right state.
    if (pins != nullptr) {
        if (needs) {
            pins->ShowPin(_waterPin);
        } else {
            pins->HidePin(_waterPin);
        }
    }
    // Announced on a change only, never on every tick.
    if (needs != _needActive) {
        // Stored before publishing, so a handler that calls back into UpdatePinNeed finds no
        // change and does not publish the same need twice.
        _needActive = needs;
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(DecorationWaterNeedChangedMessage(_sender, needs, *this));
        }
    }
}

void DecorationDataProvider::WaterPlant() {
    // HandleDragOver calls in without looking at the need, so this check keeps a drag across a
    // watered plant from sending a command.
    if (!NeedsWater()) {
        return;
    }
    const bool delayed = _services.Drags != nullptr && _services.Drags->PlayDelayedWaterSound();
    if (!delayed && _services.Sound != nullptr) {
        _services.Sound->PlaySound("water-splash", server::SoundType::SFX);
    }
    std::make_shared<WaterPlantCommand>(*this)->Execute();
    if (platform::SceneObject* object = SceneObject(); object != nullptr && _services.Tweens != nullptr) {
        _services.Tweens->ShakeScale(*object, ShakeDuration, {0.0f, ShakeStrength, 0.0f}, ShakeVibrato, true);
    }
    // Has to follow the command, so that a water time it has changed is seen at once.
    UpdatePinNeed();
}

void DecorationDataProvider::CommitPinAction(world::PinConfig& pin) {
    // The need may have ended since the pin was shown; the tap then only refreshes the pin.
    if (!NeedsWater()) {
        UpdatePinNeed();
        return;
    }
    // Compared by address: only this provider's own config counts, not a copy with equal values.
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
    // Without an owner, a spatial module or an occupied cell the asked cell itself comes back,
    // which makes GetJobDirection return the zero step.
    return closest.value_or(from);
}

world::Cell DecorationDataProvider::GetJobDirection(world::Cell from) const {
    const world::Cell to = ClosestCell(from);
    // Each axis shrinks to -1, 0 or 1, so the step may be diagonal: from (5, 2) to a closest cell
    // (3, 2) the differences -2 and 0 give (-1, 0). The subtraction is done in 64 bits so that
    // distant coordinates cannot overflow a 32-bit difference.
    auto sign = [](std::int64_t d) { return static_cast<std::int32_t>((d > 0) - (d < 0)); };
    return world::Cell::GetCell(sign(std::int64_t{to.X()} - from.X()), sign(std::int64_t{to.Y()} - from.Y()));
}

std::optional<std::vector<world::Cell>> DecorationDataProvider::ActionSpotCells() const {
    world::GameEntity* owner = Owner();
    auto* border = owner != nullptr ? owner->GetModule<world::BorderModule>() : nullptr;
    // No value means there is no border module or no view; an empty list means the border has no
    // spot cells.
    if (border == nullptr || owner->EntityComponent() == nullptr) {
        return std::nullopt;
    }
    const world::CellSet& cells = border->SpotCellsWithCorners();
    return std::vector<world::Cell>(cells.begin(), cells.end());
}

platform::SceneObject* DecorationDataProvider::SceneObject() const {
    const world::GameEntity* owner = Owner();
    // A component of another type gives null here and counts as having no view.
    auto* view =
        owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
    return view != nullptr ? &view->Owner() : nullptr;
}

void DecorationDataProvider::ShowDuringCutscene(bool visible) {
    // The object is reached through the entity's view, which also works while it is inactive, so
    // the one hidden at the start of a cutscene can be shown again at its end.
    if (platform::SceneObject* object = SceneObject()) {
        object->SetActive(visible);
    }
}

std::string DecorationDataProvider::EventId() const {
    const auto& info = Template().EventInfo;
    if (!info || !info->Data.is_object()) {
        return {};
    }
    const auto id = info->Data.find("event_id");
    // Only a string is accepted: a numeric "event_id" of 12 gives the same empty result as a
    // missing one.
    return id != info->Data.end() && id->is_string() ? id->get<std::string>() : std::string();
}

bool DecorationDataProvider::IsEventDecoration() const {
    return Template().EventInfo.has_value();
}

bool DecorationDataProvider::MayBuy() const {
    // For an event decoration the removal check comes down to whether its event is running, and
    // buying depends on the same answer. A change to that check therefore also changes what can be
    // bought.
    return !IsEventDecoration() || RemoveNeedsConfirmation();
}

bool DecorationDataProvider::RemoveNeedsConfirmation() const {
    // A template with event info but no usable id still is an event decoration, yet its event
    // never counts as running.
    const std::string id = EventId();
    return IsEventDecoration() && !id.empty() && _services.Events != nullptr &&
           _services.Events->EventRunning(id);
}

void DecorationDataProvider::OnSell() {
    if (!IsEventDecoration()) {
        ParkObjectDataProvider::OnSell();
        return;
    }
    ShowSellConfirmation(
        {"popup_confirm_event_deco_removal_title", "popup_confirm_event_deco_removal_content"},
        _services.Bus);
}

std::int32_t DecorationDataProvider::Popularity() const {
    return Template().popularity;
}

} // namespace mirelon::park
