/*
 * Turns the server's contest records into typed contests and books donated stacks out of the local
 * warehouse. Reading tolerates bad records one by one, so a single broken contest does not cost
 * the player the whole list.
 */
#include "social/guild/contests/GuildContestRecords.h"

#include "features/products/BuyItemCommand.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/Writer.h"
#include "server/seams/IProductManager.h"
#include "server/transport/JsonCreationConverter.h"

#include <algorithm>

namespace mirelon::social {
namespace {

// The name given to Add is matched with the record's "type". A new contest kind has to be added
// here too, or its records are left out as unknown.
class GuildContestConverter : public server::JsonCreationConverter<VOGuildContest> {
public:
    GuildContestConverter() : JsonCreationConverter("VOGuildContest") { Add<AnimalContest>("AnimalContest"); }
};

const GuildContestConverter& Converter() {
    // Built on the first call and shared afterwards; the language makes this initialisation
    // thread-safe.
    static const GuildContestConverter converter;
    return converter;
}

} // namespace

void AnimalContest::Donate(const std::map<std::string, std::int32_t>& products,
                           server::IProductManager& warehouse, features::IPurchaseWarehouse* purchases) {
    for (const auto& [stackId, amount] : products) {
        // A negative amount would otherwise raise the buy count below instead of lowering it.
        if (amount < 1) {
            continue;
        }
        // Looked up by the contest's product, not by stackId: the map keys name single stacks,
        // while the buy count belongs to the animal's template.
        features::IPurchaseStack* bought =
            purchases != nullptr ? purchases->GetWarehouseProductByTemplateId(kernel::MongoId(ProductId()))
                                 : nullptr;
        if (bought != nullptr) {
            // Stops at zero, since donated animals need not all have been bought: a count of 3
            // with 5 donated becomes 0, not -2.
            bought->BuyCount(std::max(0, bought->BuyCount() - amount));
            purchases->UpdateWarehouseProduct(*bought);
        }
        warehouse.RemoveWarehouseProduct(kernel::MongoId(stackId), amount, false);
    }
}

GuildContestList ReadGuildContests(const std::vector<nlohmann::json>& records) {
    GuildContestList contests;
    for (const nlohmann::json& record : records) {
        std::unique_ptr<VOGuildContest> contest;
        try {
            contest = Converter().ReadJson(record);
        } catch (const std::exception& error) {
            platform::EngineLog::Warning(std::string("[Guild] unreadable contest left out: ") + error.what());
            continue;
        }
        if (contest == nullptr) {
            // The const operator[] of the JSON library must not be used for an absent key, so
            // object and key are checked first.
            const nlohmann::json* type =
                record.is_object() && record.contains("type") ? &record["type"] : nullptr;
            platform::EngineLog::Warning(
                "[Guild] contest of unknown kind left out: " +
                (type != nullptr ? platform::LogExcerpt(type->dump()) : std::string("no type")));
            continue;
        }
        contests.push_back(std::move(contest));
    }
    return contests;
}

} // namespace mirelon::social
