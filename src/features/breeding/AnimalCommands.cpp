/*
 * Turns babies into adults, by time or for a price, counts pettings and trades stored animals for
 * XP. Where a command can be refused, its validation only reads, and the execution then edits the
 * animal's record, the warehouse stack or the statistics. The growing commands hold a reference to
 * the animal and the freeing one a pointer to the stack; they own neither, so both must outlive
 * the command's use. Services are looked up at the moment of execution, and a missing one makes
 * its step fall back or drop out.
 */
#include "features/breeding/AnimalCommands.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "park/objects/ProductSeams.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IStatistics.h"
#include "server/wallet/PaymentFailure.h"
#include "world/grid/CellExtensions.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

namespace {

// Null when no locator exists yet, so callers test the result before using it.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

kernel::UtcTime Now() {
    const auto* clock = Service<kernel::DateUtils>();
    return clock != nullptr ? clock->MirelonDateTimeUtcNow() : kernel::UtcTime{};
}

} // namespace

std::int32_t CalcFreeXp(std::int32_t level, std::int32_t placementXp,
                        const kernel::IGameConstants& constants) {
    // Worked example with a factor of 0.5, a level factor of 10, level 3 and placement XP 101: f =
    // floor(50.5) = 50, the level adds 10 × 2 / 100 = 0.2 of f, and the result is 60. At level 1
    // the level part is 0. The sum stays in float up to the rounding, so switching to double could
    // change results that lie close to a half.
    const float factor = constants.GetNumber(FreeAnimalCommand::FreeXpFactorConstant);
    const float levelFactor = constants.GetNumber(FreeAnimalCommand::LevelFreeXpFactorConstant);
    const float f = std::floor(factor * static_cast<float>(placementXp));
    const float x = f + (levelFactor * static_cast<float>(level - 1) / 100.0f) * f;
    // rint keeps the default rounding: halves go to the even neighbour.
    return static_cast<std::int32_t>(std::rint(x));
}

// --- growAnimal ------------------------------------------------------------------------------------

GrowAnimalCommand::GrowAnimalCommand(kernel::MongoId id, AnimalDataProvider& animal)
    : _id(std::move(id)), _animal(animal) {}

server::CommandResult GrowAnimalCommand::ValidateExecution() const {
    if (!_animal.IsBaby()) {
        return server::CommandResult::Refused("animal " + _id.ToString() + " is no baby");
    }
    return server::CommandResult::Passed();
}

// Growing up is a coroutine of the animal, so something has to run it: the Bootstrap is asked
// first, then the plain routine host.
void GrowAnimalCommand::ExecuteCommand() {
    platform::EngineLog::Info("[Animals] animal " + _id.ToString() + " grows up: growAnimal sent");
    if (auto* root = Service<kernel::Bootstrap>()) {
        root->GetNewCoroutine(_animal.GrowAnimal());
    } else if (auto* host = Service<platform::RoutineHost>()) {
        host->Start(_animal.GrowAnimal());
    } else {
        platform::EngineLog::Warning("[Animals] No routine host: animal " + _id.ToString() +
                                     " grows up unseen");
        // With nothing to run the coroutine, the youth is ended in the record alone by clearing
        // AdultTime.
        _animal.GetAnimalData().AdultTime.reset();
    }
}

// --- instantGrowUp ---------------------------------------------------------------------------------

InstantGrowUpCommand::InstantGrowUpCommand(kernel::MongoId instanceId, const server::VOPrice& price,
                                           std::uint32_t amount, AnimalDataProvider& animal)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), amount),
      _instanceId(std::move(instanceId)), _animal(animal) {}

server::CommandResult InstantGrowUpCommand::ValidatePaidCommand() const {
    if (!_animal.IsBaby()) {
        // The second argument carries the refusal as a payment failure code, which the unpaid
        // commands here leave out.
        return server::CommandResult::Refused("animal " + _instanceId.ToString() + " is no baby",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void InstantGrowUpCommand::ExecutePaidCommand() {
    // The clock is read once, so the "client_time" that Visit writes and the new AdultTime name
    // the same instant.
    _clientTime = Now();
    // The youth ends now; the animal's own tick grows it up.
    _animal.GetAnimalData().AdultTime = kernel::EpochTime(_clientTime);
}

// --- petAnimal -------------------------------------------------------------------------------------

PetAnimalCommand::PetAnimalCommand(AnimalDataProvider& animal, bool byTime)
    : _instanceId(animal.Id()), _species(animal.AnimalTemplateId()), _byTime(byTime) {}

// Works from the id and species copied at construction, so the animal itself is not touched. For a
// species "zebra" a timed petting raises "total_pet", "zebra_pet" and "zebra_pet_time" by 1 each;
// an untimed one skips the last.
void PetAnimalCommand::ExecuteCommand() {
    if (_statistics == nullptr) {
        return;
    }
    _statistics->IncrementStat("total_pet", 1.0f);
    _statistics->IncrementStat(_species + "_pet", 1.0f);
    if (_byTime) {
        _statistics->IncrementStat(_species + "_pet_time", 1.0f);
    }
}

// --- freeAnimal ------------------------------------------------------------------------------------

FreeAnimalCommand::FreeAnimalCommand(VOWarehouseProduct& warehouseProduct, std::int32_t amount,
                                     std::optional<world::Cell> cell)
    : _stack(&warehouseProduct), _productId(warehouseProduct.Product_id), _amount(amount),
      _stackId(warehouseProduct.StackId.ToString()), _cell(cell) {}

server::CommandResult FreeAnimalCommand::ValidateExecution() const {
    // An amount equal to the count is accepted and frees the whole stack.
    if (_amount < 1 || _amount > _stack->Count()) {
        return server::CommandResult::Refused("cannot free " + std::to_string(_amount) + " of the " +
                                              std::to_string(_stack->Count()) + " units of stack " +
                                              _stackId);
    }
    return server::CommandResult::Passed();
}

// Everything needed from the stack (object id, level, baby flag) is read into locals before the
// warehouse changes, because the statistics at the end still use it after the units are gone.
void FreeAnimalCommand::ExecuteCommand() {
    auto* products = dynamic_cast<ProductManager*>(Service<server::IProductManager>());
    const server::IProduct* product = _stack->Product;
    const auto* buildable = dynamic_cast<const park::IConstructionProduct*>(product);
    const std::optional<park::ConstructionInfo> construction =
        buildable != nullptr ? buildable->Construction() : std::nullopt;
    // A product without construction data gives 0 XP and is counted in the statistics under its
    // product id.
    const std::int32_t placementXp = construction ? construction->PlacementXp : 0;
    const std::string objectId = construction ? construction->ObjectId : _productId;
    const park::WarehouseProductInfo* info = _stack->Info();
    // Stacks without info, or with a level below 1, count as level 1, which keeps the level part
    // of CalcFreeXp from going negative.
    const std::int32_t level = info != nullptr ? std::max(1, info->Level()) : 1;
    const bool babies = info != nullptr && info->Baby;
    if (const auto* constants = Service<kernel::IGameConstants>()) {
        // Rounding happens per animal and before multiplying: at 2.5 XP each, three animals give 2
        // × 3 = 6, not 8.
        _xp = CalcFreeXp(level, placementXp, *constants) * _amount;
    }
    if (auto* grant = Service<INeedXpGrant>(); grant != nullptr && _xp > 0) {
        // Without a cell the grant gets the world origin as its position.
        grant->GrantXp(_xp,
                       _cell ? std::optional(world::CellExtensions::ToWorldPos(*_cell))
                             : std::optional(world::Vector3{0.0f, 0.0f, 0.0f}),
                       true);
    }
    if (products != nullptr) {
        if (VOWarehouseProduct* limit = products->LimitStack(_productId)) {
            limit->StackBuyCount = std::max(0, limit->StackBuyCount - _amount);
        }
        VOWarehouseProduct& stored = products->UpdateWarehousProduct(*_stack);
        // The update returns the stack the warehouse holds, and the pointer follows it, since the
        // object given at construction need not be that one.
        _stack = &stored;
        products->RemoveStackUnits(_stackId, _amount, false);
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(objectId + (babies ? "_freed_baby" : "_freed_adult"),
                                   static_cast<float>(_amount));
        _statistics->IncrementStat(objectId + "_freed", static_cast<float>(_amount));
    }
    platform::EngineLog::Info("[Animals] Freed " + std::to_string(_amount) + " of stack " + _stackId +
                              " for " + std::to_string(_xp) + " XP");
}

} // namespace mirelon::features
