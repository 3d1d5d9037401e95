/*
 * Holds the logic of the placed-object records: matching an object to a product, turning an
 * enclosure's shape into text and back, and pricing an animal's cool-down. Matching is layered:
 * VOAnimal checks level and variant, then leaves the template id to VOParkObject, which reads it
 * through the virtual TemplateId. The clock and the payment manager come in as arguments, so the
 * records keep no reference to either.
 */
#include "park/records/VOParkObject.h"

#include "park/records/BreedingRecords.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/EnclosureCells.h"
#include "platform/core/Log.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/IPaymentManager.h"
#include "world/grid/CellSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirelon::park {

bool VOParkObject::MatchesWithProduct(const ConstructionInfo* info, std::int32_t /*minLevel*/) const {
    if (info == nullptr || info->ObjectId.empty()) {
        return true;
    }
    return TemplateId() == info->ObjectId;
}

VOBuilding::VOBuilding() = default;
VOBuilding::VOBuilding(const VOBuilding& other) = default;
VOBuilding::VOBuilding(VOBuilding&& other) noexcept = default;
VOBuilding& VOBuilding::operator=(const VOBuilding& other) = default;
VOBuilding& VOBuilding::operator=(VOBuilding&& other) noexcept = default;
VOBuilding::~VOBuilding() = default;

world::CellSet VOEnclosure::LocalCells(const world::CellSet& definitionFootprint) const {
    if (cells.empty()) {
        return definitionFootprint;
    }
    EnclosureCells::DecodeResult decoded = EnclosureCells::Decode(cells);
    if (!decoded.cells) {
        platform::EngineLog::Warning("Enclosure " + std::string(InstanceId.Value().value_or("(no id)")) +
                                     " keeps its definition footprint: " + decoded.error);
        return definitionFootprint;
    }
    // The cells are a member of a local, which a plain return would copy; the explicit move avoids
    // that.
    return std::move(*decoded.cells);
}

void VOEnclosure::SetLocalCells(const world::CellSet& shape) {
    cells = EnclosureCells::Encode(shape);
}

std::optional<std::string> VOEnclosureObject::TemplateId() const {
    // IsNull goes first because Value() is dereferenced right after it.
    if (EnclosureObjectId.IsNull() || EnclosureObjectId.Value()->empty()) {
        return std::nullopt;
    }
    return EnclosureObjectId.ToString();
}

bool VOAnimal::MatchesWithProduct(const ConstructionInfo* info, std::int32_t minLevel) const {
    if (Level < minLevel) {
        return false;
    }
    // A null info counts as a product without a variant, so an animal that has one is refused here
    // although the base check would accept it.
    const std::optional<std::string> productVariant = info != nullptr ? info->VariantId : std::nullopt;
    if (VariantId != productVariant) {
        return false;
    }
    return VOParkObject::MatchesWithProduct(info, minLevel);
}

bool VOAnimal::IsCoolingDown(const kernel::DateUtils& clock) const {
    return BreedingCooldown.has_value() && BreedingCooldown->GetRemainingSeconds(clock) > 0;
}

server::VOPrice VOAnimal::GetSkipCooldownPrice(const server::IPaymentManager& payments,
                                               const kernel::DateUtils& clock) const {
    const std::optional<server::VOPrice> option =
        payments.GetBuyOption(server::buyoptions::RefreshAnimalBase);
    const std::int64_t base = option ? option->Price() : 0;
    const std::int64_t remaining = BreedingCooldown ? BreedingCooldown->GetRemainingSeconds(clock) : 0;
    // A started hour counts in full: 5400 seconds are 1.5 hours, rounded up to 2, and with a base
    // of 10 the amount is 10 × 2 − 1 = 19. With a base of 0 it is −1, which the floor below raises
    // to 1.
    const auto hours = static_cast<std::int64_t>(std::ceil(static_cast<float>(remaining) / 60.0f / 60.0f));
    std::int64_t amount = base * hours - 1;
    if (amount < 1) {
        amount = 1;
    }
    return server::VOPrice(static_cast<std::uint32_t>(std::min<std::int64_t>(
                               amount, std::int64_t{std::numeric_limits<std::uint32_t>::max()})),
                           server::Currency::Premium);
}

} // namespace mirelon::park
