/*
 * Translates menu requests on one animal into commands, payments and a petting start. The managers
 * are fetched anew through their Later handles on each call, and a missing one leads to a warning,
 * no price or "not busy".
 */
#include "features/breeding/BreedingAnimalActions.h"

#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/petting/PettingModes.h"
#include "features/products/VOWarehouseProduct.h"
#include "platform/core/Log.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOPrice.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mirelon::features {

void BreedingAnimalActions::TransgenderAnimal(AnimalDataProvider& animal) {
    // A breeding animal keeps its gender, because the running breeding has fixed it as father or
    // mother.
    if (IsAnimalBusy(animal)) {
        platform::EngineLog::Warning("[Animals] animal " + animal.Id() + " breeds: its gender stays");
        return;
    }
    std::make_shared<TransgenderAnimalCommand>(animal)->Execute();
}

void BreedingAnimalActions::FreeAnimal(server::IWarehouseProduct& product, std::int32_t amount,
                                       world::Cell cell) {
    auto* stack = dynamic_cast<VOWarehouseProduct*>(&product);
    if (stack == nullptr) {
        platform::EngineLog::Warning("[Animals] stack " + product.Id().ToString() + " is no warehouse stack");
        return;
    }
    std::make_shared<FreeAnimalCommand>(*stack, amount, cell)->Execute();
}

void BreedingAnimalActions::InstantGrowUp(const std::string& instanceId, const server::VOPrice& price,
                                          std::int32_t amount, AnimalDataProvider& animal) {
    server::IPaymentManager* payment = _payment.Get();
    if (payment == nullptr) {
        platform::EngineLog::Warning("[Animals] No wallet: animal " + instanceId + " stays a baby");
        return;
    }
    // The amount is raised to at least 1 before the cast; a raw -1 would turn into 4294967295
    // units.
    auto command = std::make_shared<InstantGrowUpCommand>(
        kernel::MongoId(instanceId), price, static_cast<std::uint32_t>(std::max(1, amount)), animal);
    payment->ExecuteRequest(*command);
}

std::optional<server::VOPrice>
BreedingAnimalActions::DiscountedGrowUpPrice(const server::VOPrice& price) const {
    const server::IEventManager* events = _events.Get();
    const std::optional<std::int32_t> percent =
        events != nullptr ? events->InstantGrowUpDiscountPercent() : std::nullopt;
    if (!percent) {
        return std::nullopt;
    }
    // The percentage is the share still to be paid, not the part taken off: 30 % of 25 is 7.5, so
    // 7, and 30 % of 3 is 0.9, which the minimum lifts from 0 to 1. Multiplying as double avoids
    // integer overflow for large prices.
    const double share = std::floor(static_cast<double>(*percent) * price.Price() / 100.0);
    return server::VOPrice(static_cast<std::uint32_t>(std::max(1.0, share)), price.Currency(),
                           price.IsPriceGain(), *percent < 100);
}

// Without a breeding manager no animal counts as busy, so a gender switch then goes through.
bool BreedingAnimalActions::IsAnimalBusy(const AnimalDataProvider& animal) const {
    const IBreedingManager* breeding = _breeding.Get();
    return breeding != nullptr && breeding->IsAnimalBusy(animal);
}

void BreedingAnimalActions::StartPetting(AnimalDataProvider& animal, bool setLastZoom) {
    if (IPettingStarter* petting = _petting.Get()) {
        petting->StartPetting(animal, setLastZoom);
        return;
    }
    platform::EngineLog::Warning("[Animals] petting animal " + animal.Id() + ": no pet mode is registered");
}

} // namespace mirelon::features
