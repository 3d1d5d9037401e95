/*
 * Watches whether a park object can be reached from the entrance, marks it with a pin when it
 * cannot and reports changes through a command. The work is split in two: CheckEntranceConnection
 * asks the path network and updates `_connected` and the pin, and CheckState compares that answer
 * with the object's record and sends the command when they differ. Bus messages, entity state
 * changes and simulation updates trigger these steps. Both wait for conditions such as a scene
 * object or the first simulation tick, so an answer can be found well before it is reported.
 */
#include "park/paths/EntranceConnectionModule.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IPathRouting.h"
#include "park/paths/IEntityHelpNotification.h"
#include "park/paths/PathConnectionChangedCommand.h"
#include "park/paths/PathMessages.h"
#include "park/records/VOParkObject.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace mirelon::park {

world::PinConfig EntranceConnectionModule::MakeNotConnectedPin() {
    world::PinConfig pin("not_connected_pin", world::PinBaseType::StandardPinRed);
    pin.IconName = "attention_yellow";
    pin.Depth = -1;
    pin.PixelOffsetY = 100;
    return pin;
}

EntranceConnectionModule::EntranceConnectionModule(kernel::IMessageBus& bus, park::IPathRouting* network,
                                                   EntranceConnectionFlags flags,
                                                   IEntranceConnectionData& connectionData)
    : _bus(bus), _network(network), _flags(std::move(flags)), _connectionData(connectionData),
      _connected(connectionData.ConnectedToEntrance()) {
    // A click only opens a tip and does not mend the path, so the pin has to stay until
    // ShowPin(false) hides it.
    _pin.RemoveOnClick = false;
    // The handlers capture `this`, so the subscriptions must not outlive the module; their tokens
    // are kept for Dispose to drop.
    _tokens.push_back(_bus.Subscribe<CompleteParkHandledMessage>([this](const CompleteParkHandledMessage&) {
        CheckEntranceConnection();
        CheckState();
    }));
    _tokens.push_back(_bus.Subscribe<PathNetworkChangedMessage>([this](const PathNetworkChangedMessage&) {
        // Refreshes only the answer and the pin. A change is reported by the CheckState call in
        // the next UpdateSimulation.
        if (ParkReady()) {
            CheckEntranceConnection();
        }
    }));
    _tokens.push_back(_bus.Subscribe<world::EnclosureExtendedMessage>(
        [this](const world::EnclosureExtendedMessage& message) {
            // The message concerns any enclosure; only a new outline of this module's own object
            // can change its entrance cells.
            if (message.Enclosure() != nullptr && message.Enclosure().get() == Owner()) {
                CheckEntranceConnection();
            }
        }));
}

EntranceConnectionModule::~EntranceConnectionModule() = default;

bool EntranceConnectionModule::IsConnected() const {
    // Gives the recorded state, which can differ from `_connected` until a change has been
    // reported and recorded.
    return _connectionData.ConnectedToEntrance();
}

std::vector<world::Cell> EntranceConnectionModule::EntranceCells() const {
    // Needs an owner: the pointer is dereferenced unchecked, and CheckEntranceConnection tests it
    // first.
    const world::GameEntity& owner = *Owner();
    if (auto* jobs = owner.GetModule<world::IJobProvider>()) {
        std::vector<world::Cell> cells;
        for (const world::IActionSpot* spot : jobs->ActionSpots()) {
            if (spot != nullptr) {
                cells.push_back(spot->GetCell());
            }
        }
        // For a job provider only the action spots count, not the footprint. Without spots the
        // list is empty and the object counts as not connected.
        return cells;
    }
    // The cells beside the footprint in the four main directions; a corner does not touch.
    std::vector<world::Cell> cells;
    if (owner.Spatial() == nullptr) {
        return cells;
    }
    const world::CellSet& occupied = owner.Spatial()->OccupiedCells();
    constexpr std::array<std::array<int, 2>, 4> Sides{{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}};
    for (const world::Cell cell : occupied) {
        for (const auto& side : Sides) {
            // The sums are widened to 64 bits so that a step past the largest or smallest
            // coordinate cannot overflow an int. A single cell at (4, 4) yields (5, 4), (4, 3),
            // (3, 4) and (4, 5).
            const world::Cell beside =
                world::Cell::GetCell(std::int64_t{cell.X()} + side[0], std::int64_t{cell.Y()} + side[1]);
            if (!occupied.Contains(beside)) {
                // A cell that touches two occupied cells is listed twice, which does not matter to
                // a search that stops at the first hit.
                cells.push_back(beside);
            }
        }
    }
    return cells;
}

void EntranceConnectionModule::CheckEntranceConnection() {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    if (owner->EntityComponent() == nullptr) {
        // Without a scene object the check is put off; UpdateSimulation repeats it once the object
        // is there.
        _waitingForSceneObject = true;
        return;
    }
    // A construction site keeps its answer; finishing it asks again.
    if (const auto* construction = owner->GetModule<world::IConstructionStateModule>();
        construction != nullptr && construction->UnderConstruction()) {
        return;
    }
    // One connected cell is enough. Without a network or without cells the answer stays false and
    // the pin is shown.
    bool connected = false;
    if (_network != nullptr) {
        for (const world::Cell cell : EntranceCells()) {
            if (_network->IsCellConnectedWithEntrance(cell)) {
                connected = true;
                break;
            }
        }
    }
    _connected = connected;
    ShowPin(!connected);
}

void EntranceConnectionModule::CheckState() {
    world::GameEntity* owner = Owner();
    // The callback may be unset and is therefore tested before the call; without it no change is
    // reported.
    const bool firstSimTick = _flags.FirstSimTick && _flags.FirstSimTick();
    if (owner == nullptr || !firstSimTick || _currentEntityState != world::GameEntityState::Default ||
        _connectionData.ConnectedToEntrance() == _connected) {
        return;
    }
    platform::EngineLog::Info("[Entrance] " + _connectionData.Id().ToString() +
                              (_connected ? " reaches the entrance again" : " is cut off from the entrance") +
                              ": pathConnectionChanged");
    // This module only reads the record, so CheckState sends again on a later call for as long as
    // the record and `_connected` differ.
    std::make_shared<PathConnectionChangedCommand>(_connectionData, _connected, owner->shared_from_this())
        ->Execute();
}

void EntranceConnectionModule::OnEntityStateChanged(world::GameEntityState, world::GameEntityState newState) {
    // Stored first because CheckState below reads it and reports only in the Default state.
    _currentEntityState = newState;
    if (newState == world::GameEntityState::Placing) {
        // While the object is being placed its position is open, so the pin goes; the return to
        // Default checks again and restores it if needed.
        ShowPin(false);
    } else if (newState == world::GameEntityState::Default && ParkReady()) {
        CheckEntranceConnection();
        CheckState();
    }
}

void EntranceConnectionModule::UpdateSimulation() {
    if (!ParkReady()) {
        return;
    }
    if (_waitingForSceneObject && Owner() != nullptr && Owner()->EntityComponent() != nullptr) {
        // Cleared before the check, which sets the flag again if it has to wait once more.
        _waitingForSceneObject = false;
        CheckEntranceConnection();
    }
    CheckState();
}

void EntranceConnectionModule::CommitPinAction(world::PinConfig& pin) {
    // Pins are told apart by address, so ShowPin must hand over the member itself and not a copy.
    if (&pin != &_pin) {
        return;
    }
    auto* locator = kernel::ServiceLocator::Instance();
    // The sound is optional: without a locator or sound manager the tip is still attempted.
    if (auto* sound = locator != nullptr ? locator->GetService<server::ISoundManager>() : nullptr) {
        sound->PlaySound("back-button-03", server::SoundType::SFX);
    }
    auto* tips = locator != nullptr ? locator->GetService<park::IEntityHelpNotification>() : nullptr;
    if (tips == nullptr) {
        platform::EngineLog::Warning(std::string("[Entrance] no tip popup for ") + TipId);
        return;
    }
    // The object raises the tip: closing it puts the object back into its move.
    tips->InitializeFromEntity(Owner() != nullptr ? Owner()->shared_from_this() : nullptr, TipId, true,
                               false);
}

void EntranceConnectionModule::Dispose() {
    // Ends the bus subscriptions, so no handler runs on this module afterwards.
    _tokens.clear();
}

void EntranceConnectionModule::ShowPin(bool show) {
    world::PinModule* pins = Owner() != nullptr ? Owner()->GetModule<world::PinModule>() : nullptr;
    // An object without a pin module still gets its connection checked and reported, just without
    // a visible mark.
    if (pins == nullptr) {
        return;
    }
    if (show) {
        pins->ShowPin(_pin);
    } else {
        pins->HidePin(_pin);
    }
}

} // namespace mirelon::park
