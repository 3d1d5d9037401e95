/*
 * Paints terrain in blocks of two by two cells while the finger drags, changing the live terrain
 * at once and remembering what each block held before. That record drives both the price, which is
 * recomputed after each painted block, and the rollback on cancel. Refusal reasons gather during
 * the stroke and are shown when the finger lifts. A commit asks for confirmation, pays through the
 * payment manager and then stops the mode, which leads back into the commit with the paid flag
 * set.
 */
#include "input/terrain/EditTerrainInputMode.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/land/IExtensionManager.h"
#include "park/land/ITerrainManager.h"
#include "park/managers/ParkService.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/GenericEntityPlaceableModule.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>
#include <limits>

namespace mirelon::input {
namespace {

bool PaintsWater(const park::ITerrainTemplate& terrain) {
    // By id: a water look-alike kind without the water flag still counts as water here.
    const std::string& id = terrain.Id().ToString();
    return id == "terrain_water" || id == "terrain_terra_water";
}

// Rounds down to an even number, also below zero: 5 gives 4, -1 gives -2 and -3 gives -4. Plain
// division truncates towards zero and would put -1 into the block at 0.
std::int32_t FloorToEven(std::int32_t v) {
    return v >= 0 ? v / 2 * 2 : -((-v + 1) / 2 * 2);
}

} // namespace

EditTerrainServices EditTerrainServices::FromLocator() {
    EditTerrainServices services;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        services.Bus = locator->GetService<kernel::IMessageBus>();
        services.Terrain = locator->GetService<park::ITerrainManager>();
        services.Extensions = locator->GetService<park::IExtensionManager>();
        services.Instances = locator->GetService<world::IParkInstanceView>();
        services.Balance = locator->GetService<server::IBalanceProvider>();
        services.Payments = locator->GetService<server::IPaymentManager>();
        services.Input = locator->GetService<kernel::IInputManager>();
        services.Loca = locator->GetService<kernel::ILoca>();
        if (auto* parks = locator->GetService<park::ParkService>()) {
            // Points into the park service, which must therefore outlive the editor.
            services.Parks = &parks->VoParkHolder();
        }
    }
    return services;
}

EditTerrainInputMode::EditTerrainInputMode(EditTerrainServices services) : _services(services) {}

Cell EditTerrainInputMode::BlockOrigin(Cell cell) {
    return Cell::GetCell(FloorToEven(cell.X()), FloorToEven(cell.Y()));
}

void EditTerrainInputMode::Start() {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(EditTerrainModeStartetMessage(_sender, true, this));
    }
    if (_services.Terrain != nullptr) {
        // Taken before the first stroke, because the command later needs the terrain as it was. A
        // cancel does not use it; it restores block by block.
        _oldSerializedTerrain = _services.Terrain->GetSerializedTerrainData();
    }
    _price = 0;
}

// Choosing the active terrain again switches it off, and without an active terrain a drag paints
// nothing.
void EditTerrainInputMode::SetActiveTerrain(const std::string& terrainId) {
    const park::ITerrainTemplate* chosen =
        _services.Terrain != nullptr ? _services.Terrain->GetTemplate(terrainId) : nullptr;
    _terrain = chosen == _terrain ? nullptr : chosen;
}

std::int32_t EditTerrainInputMode::GetPriceAmount() const {
    // Clamped before the cast: a price of 3000000000 is returned as 2147483647 instead of turning
    // negative.
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(_price, std::numeric_limits<std::int32_t>::max()));
}

void EditTerrainInputMode::ForwardCancelInternal() {
    if (_services.Input != nullptr) {
        _services.Input->StopInputMode(kernel::InputModeStop::Cancel);
    } else {
        CancelInternal();
    }
}

// While the flag is true, drags do not paint and lifting the finger shows no reasons. The result
// tells whether that state is now on.
bool EditTerrainInputMode::ToggleCameraMode() {
    _initialDragCompleted = !_initialDragCompleted;
    return _initialDragCompleted;
}

void EditTerrainInputMode::OnCurrentCellSet(std::optional<Cell> cell, bool) {
    if (cell && !_initialDragCompleted && _terrain != nullptr && _services.Terrain != nullptr) {
        Paint(*cell);
    }
}

// Tests the whole block before touching it, so a refusal never leaves it half painted. Cell (5,
// -1) belongs to the block at (4, -2), which covers x 4 to 5 and y -2 to -1. A refusing object or
// a high price records a reason; locked land and unchanged terrain are passed over silently.
void EditTerrainInputMode::Paint(Cell cell) {
    const Cell origin = BlockOrigin(cell);
    const Origin block{origin.X(), origin.Y()};
    const bool water = PaintsWater(*_terrain);
    for (std::int32_t i = 0; i < 2; ++i) {
        for (std::int32_t j = 0; j < 2; ++j) {
            if (auto refusal = EntityRefusal(Cell::GetCell(block.first + i, block.second + j), water)) {
                AddReason(*refusal);
                return;
            }
        }
    }
    if (_services.Extensions == nullptr ||
        !_services.Extensions->IsPositionUnlocked(block.first, block.second)) {
        return;
    }
    const park::ITerrainTemplate* before = _services.Terrain->GetTerrainAt(block.first, block.second);
    if (before == _terrain) {
        return;
    }
    if (!CheckPrice(block)) {
        // The player learns why the finger stopped painting.
        AddReason(world::NotPlaceableReason::NotEnoughFuel());
        return;
    }
    // Keeps the first entry when a block is painted again: after grass, sand, water the record
    // still says grass. A cancel thus restores the true original, and painting grass again makes
    // the block free.
    _changedTerrain.try_emplace(block, before);
    SetBlock(block, _terrain);
    OnPriceUpdated();
    // Reaching the balance exactly is still affordable; only a price above it is a reason.
    if (static_cast<std::int64_t>(_price) > FuelBalance()) {
        AddReason(world::NotPlaceableReason::NotEnoughFuel());
    }
}

std::optional<world::NotPlaceableReason> EditTerrainInputMode::TerrainRefusal(bool w, bool g, bool water) {
    // An object that takes both kinds of terrain never stands in the way.
    if (w && g) {
        return std::nullopt;
    }
    if (w != water) {
        return world::NotPlaceableReason::GroundTerrainNeeded();
    }
    if (g != water) {
        return std::nullopt;
    }
    return world::NotPlaceableReason::WaterTerrainNeeded();
}

// The first object that objects decides the reason. Objects without the placeable module are
// ignored, and without an entity manager nothing refuses.
std::optional<world::NotPlaceableReason> EditTerrainInputMode::EntityRefusal(Cell cell, bool water) const {
    world::IEntityManager* entities =
        _services.Instances != nullptr ? _services.Instances->CurrentEntityManager() : nullptr;
    if (entities == nullptr) {
        return std::nullopt;
    }
    for (const world::GameEntityPtr& entity : entities->GetNonGroundEntitiesAt(cell, false)) {
        const auto* placeable =
            entity != nullptr ? entity->GetModule<world::GenericEntityPlaceableModule>() : nullptr;
        if (placeable == nullptr) {
            continue;
        }
        if (auto refusal = TerrainRefusal(placeable->WaterPlaceable(), placeable->GroundPlaceable(), water)) {
            return refusal;
        }
    }
    return std::nullopt;
}

bool EditTerrainInputMode::CheckPrice(Origin block) {
    // A changed block repainted with a cheaper terrain, say from 20 to 5, passes without a look at
    // the balance. Paint still reports a total that lies above it afterwards.
    if (_changedTerrain.count(block) != 0 &&
        Amount(_terrain) < Amount(_services.Terrain->GetTerrainAt(block.first, block.second))) {
        return true;
    }
    OnPriceUpdated();
    // Added in 64 bits so that large amounts cannot wrap. With a balance of 10 and a price of 6, a
    // block for 4 still passes.
    return FuelBalance() >= std::int64_t{_price} + Amount(_terrain);
}

// Recomputes price and counts from scratch, charging once per block, not per cell. Two blocks
// changed to sand at 5 and one painted back to its original give a price of 10 and a count of two
// for sand.
std::uint32_t EditTerrainInputMode::OnPriceUpdated() {
    _terrainDic.emplace();
    std::uint64_t price = 0;
    for (const auto& [block, before] : _changedTerrain) {
        const park::ITerrainTemplate* now = _services.Terrain->GetTerrainAt(block.first, block.second);
        if (now == nullptr || (before != nullptr && now->Id() == before->Id())) {
            continue;
        }
        price += Amount(now);
        ++(*_terrainDic)[now->Id().ToString()];
    }
    // Summed in 64 bits and capped, so a huge total stays at the maximum instead of wrapping to a
    // small price.
    _price = static_cast<std::uint32_t>(std::min<std::uint64_t>(price, UINT32_MAX));
    return _price;
}

// Writes the four cells together, because price and change checks read only the block's origin
// cell. The terrain may be null when a rollback restores a block that had none.
void EditTerrainInputMode::SetBlock(Origin block, const park::ITerrainTemplate* terrain) {
    _services.Terrain->SetTerrainAt(block.first, block.second, terrain);
    _services.Terrain->SetTerrainAt(block.first + 1, block.second, terrain);
    _services.Terrain->SetTerrainAt(block.first, block.second + 1, terrain);
    _services.Terrain->SetTerrainAt(block.first + 1, block.second + 1, terrain);
}

// A drag can hit the same obstacle many times; each reason is kept once and so shown once per
// stroke.
void EditTerrainInputMode::AddReason(const world::NotPlaceableReason& reason) {
    if (std::find(_reasons.begin(), _reasons.end(), reason) == _reasons.end()) {
        _reasons.push_back(reason);
    }
}

std::int64_t EditTerrainInputMode::FuelBalance() const {
    return _services.Balance != nullptr ? _services.Balance->Balance().GetBalance(server::Currency::Fuel) : 0;
}

std::uint32_t EditTerrainInputMode::Amount(const park::ITerrainTemplate* terrain) {
    return terrain != nullptr ? terrain->Price().Price() : 0;
}

void EditTerrainInputMode::SetDown(bool down, Cell cell, bool, bool) {
    if (down || _initialDragCompleted) {
        return;
    }
    if (_services.Bus != nullptr) {
        for (const world::NotPlaceableReason& reason : _reasons) {
            // Without a localisation service the untranslated key is shown.
            const std::string text =
                _services.Loca != nullptr ? _services.Loca->Get(reason.Display()) : reason.Display();
            _services.Bus->Publish(park::ShowTextEffectMessageMessage(_sender, text, {}, cell, "", true));
        }
    }
    _reasons.clear();
}

void EditTerrainInputMode::CommitInternal() {
    // The switchboard commits the editor once more when the paid confirmation stops it: the edit
    // is already paid and sent, so it only ends (asking again could charge it twice).
    if (_paid) {
        // With the record emptied, a later cancel has nothing to roll back and the paid terrain
        // stays.
        _changedTerrain.clear();
        CleanUp();
        return;
    }
    _command = EditCommand();
    if (_command == nullptr) {
        CancelInternal();
        return;
    }
    // The callback is handed to the command itself, so a strong pointer here could make the
    // command keep itself alive. The lock inside holds it until the popup message is sent, even if
    // stopping the mode destroys the editor.
    std::weak_ptr<park::ChangeTerrainCommand> weak = _command;
    _command->ShowConfirmation([this, weak] {
        auto command = weak.lock();
        if (command == nullptr) {
            return;
        }
        kernel::IInputManager* input = _services.Input;
        kernel::IMessageBus* bus = _services.Bus;
        if (command->ValidatePriceOnClient() == server::PaymentFailure::None &&
            _services.Payments != nullptr) {
            _services.Payments->ExecuteRequest(*command);
            // Must be set before the stop below, which commits again and would otherwise ask for a
            // second payment.
            _paid = true;
            if (input != nullptr) {
                input->StopInputMode(kernel::InputModeStop::Commit);
            }
        } else if (input != nullptr) {
            input->StopInputMode(kernel::InputModeStop::Cancel);
        } else {
            CancelInternal();
        }
        // Stopping may have destroyed the editor: only locals from here on.
        if (bus != nullptr) {
            bus->Publish(kernel::CloseCurrentPopupMessage(command));
        }
    });
}

// Gives null until a price has been computed, which makes a commit without any painting a cancel.
// Once computed, an empty count is enough: an edit painted back to its original still yields a
// command, with price 0.
std::shared_ptr<park::ChangeTerrainCommand> EditTerrainInputMode::EditCommand() const {
    if (!_terrainDic || _services.Terrain == nullptr) {
        return nullptr;
    }
    return std::make_shared<park::ChangeTerrainCommand>(*_services.Terrain, _services.Parks,
                                                        _oldSerializedTerrain, _price, *_terrainDic);
}

void EditTerrainInputMode::CancelInternal() {
    if (_services.Terrain != nullptr) {
        for (const auto& [block, before] : _changedTerrain) {
            SetBlock(block, before);
        }
    }
    // Cleared after the rollback, so a second cancel restores nothing over later changes.
    _changedTerrain.clear();
    CleanUp();
}

// Sends the same message as Start, now with false, to tell listeners that editing is over.
void EditTerrainInputMode::CleanUp() {
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(EditTerrainModeStartetMessage(_sender, false, this));
    }
}

} // namespace mirelon::input
