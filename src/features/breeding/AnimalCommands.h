#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
}

namespace mirelon::features {

class AnimalDataProvider;
class VOWarehouseProduct;

// The XP of freeing one animal: f = floor("animal_free_xp_factor" × placement XP), then
// f + ("animal_level_free_xp_factor" × (level − 1) / 100) × f in single precision, rounded to the
// nearest whole number, halves to the even one.
std::int32_t CalcFreeXp(std::int32_t level, std::int32_t placementXp,
                        const kernel::IGameConstants& constants);

// A baby whose youth is over becomes an adult ("growAnimal").
class GrowAnimalCommand : public server::Command<GrowAnimalCommand> {
public:
    GrowAnimalCommand(kernel::MongoId id, AnimalDataProvider& animal);

    std::string CommandName() const override { return "growAnimal"; }
    template <class V> void Visit(V& v) { v("id", _id); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    kernel::MongoId _id;
    AnimalDataProvider& _animal;
};

// Ends a baby's youth at once for its price ("instantGrowUp", paid).
class InstantGrowUpCommand : public server::BasePaymentRequest<InstantGrowUpCommand> {
public:
    InstantGrowUpCommand(kernel::MongoId instanceId, const server::VOPrice& price, std::uint32_t amount,
                         AnimalDataProvider& animal);

    std::string CommandName() const override { return "instantGrowUp"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_time", _clientTime);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    kernel::MongoId _instanceId;
    AnimalDataProvider& _animal;
    kernel::UtcTime _clientTime{};
};

// One petting ("petAnimal"): counts "total_pet", "<species>_pet" and, for a timed petting task,
// "<species>_pet_time"; "by_time" is sent only then.
class PetAnimalCommand : public server::Command<PetAnimalCommand> {
public:
    PetAnimalCommand(AnimalDataProvider& animal, bool byTime);

    std::string CommandName() const override { return "petAnimal"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        if (_byTime) {
            v("by_time", _byTime);
        }
    }

protected:
    void ExecuteCommand() override;

private:
    std::string _instanceId;
    std::string _species;
    bool _byTime;
};

// Frees animals of a warehouse stack for XP ("freeAnimal"): CalcFreeXp × amount, granted from the
// cell's position (or none); the product's buy count falls by the amount, not below 0; the units
// leave the stack; "<object>_freed" and "<object>_freed_baby" or "_freed_adult" count them.
// Refused, changing nothing, for an amount below 1 or above the stack's count.
class FreeAnimalCommand : public server::Command<FreeAnimalCommand> {
public:
    static constexpr const char* FreeXpFactorConstant = kernel::constkeys::AnimalFreeXpFactor;
    static constexpr const char* LevelFreeXpFactorConstant = kernel::constkeys::AnimalLevelFreeXpFactor;

    FreeAnimalCommand(VOWarehouseProduct& warehouseProduct, std::int32_t amount,
                      std::optional<world::Cell> cell);

    std::string CommandName() const override { return "freeAnimal"; }
    template <class V> void Visit(V& v) {
        v("id", _productId);
        v("amount", _amount);
        v("user_product_id", _stackId);
    }
    // Known once executed.
    std::int32_t GrantedXp() const { return _xp; }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    VOWarehouseProduct* _stack;
    std::string _productId;
    std::int32_t _amount;
    std::string _stackId;
    std::optional<world::Cell> _cell;
    std::int32_t _xp = 0;
};

} // namespace mirelon::features
