#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::park {
class IPremiumAccountBonusManager;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class StoreModule;

// Empties a store's till into the wallet ("collectMoneyFromStore", lazy, unpaid): the till
// truncated plus the premium account's store bonus. The till goes to 0 at once; the wallet is
// credited when the coins reach the HUD, and exactly once also when their flight is dropped.
// Counts "money_collected_from_store" once per collection. Refused, changing nothing, for a
// store without till or record id, or with an empty till.
class CollectMoneyCommand : public server::Command<CollectMoneyCommand> {
public:
    static constexpr const char* CollectedStatistic = "money_collected_from_store";

    explicit CollectMoneyCommand(StoreModule& store);

    std::string CommandName() const override { return "collectMoneyFromStore"; }
    template <class V> void Visit(V& v) {
        v("building_instance_id", _buildingInstanceId);
        v("money", _collectMoney);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    StoreModule& _store;
    std::shared_ptr<world::GameEntity> _entity;
    const park::IPremiumAccountBonusManager* _premium = nullptr;
    std::string _buildingInstanceId;
    std::int64_t _collectMoney = 0;
    std::optional<std::int32_t> _bonusPercent;
};

// Credits soft currency to the locator's wallet; nothing without one (logged).
void CreditCollectedMoney(std::int64_t amount, const char* source);

} // namespace mirelon::features
