/*
 * Supplies reward lists with displayable actions, either read from a JSON record or built from
 * plain values. The record path goes through ReadAction and then a cast that keeps only actions
 * implementing server::IVisualizableAction; the other paths create a concrete grant, fill its
 * fields and return it as that interface. The factory holds no state, and each result is a new
 * object.
 */
#include "tasks/actions/ActionFactory.h"

#include "platform/core/Log.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/ItemGrantActions.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {

std::shared_ptr<server::IVisualizableAction> TaskActionFactory::CreateAction(const nlohmann::json& record) {
    std::shared_ptr<VOAction> action = ReadAction(record);
    // ReadAction has already logged why it gave null, so nothing is logged again here.
    if (action == nullptr) {
        return nullptr;
    }
    // The cast shares ownership with action. When it fails, action stays the last owner and the
    // object is freed on return.
    auto shown = std::dynamic_pointer_cast<server::IVisualizableAction>(action);
    if (shown == nullptr) {
        platform::EngineLog::Warning("[Actions] " + action->TypeName() +
                                     " is no reward a list can show; left out of the list");
    }
    return shown;
}

std::shared_ptr<server::IVisualizableAction> TaskActionFactory::CreateGrantBalance(server::Currency currency,
                                                                                   std::int64_t amount) {
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
    // Balances beyond the cell's range are capped rather than wrapped into a spend.
    const auto clamped = static_cast<std::int32_t>(amount > Max ? Max : amount < Min ? Min : amount);
    return std::make_shared<GrantBalanceAction>(currency, clamped);
}

std::shared_ptr<server::IVisualizableAction> TaskActionFactory::CreateAddProduct(const std::string& productId,
                                                                                 std::uint32_t amount) {
    auto grant = std::make_shared<AddProductAction>();
    grant->product_id = productId;
    // The unsigned amount is capped before the cast so that it cannot turn negative: 3,000,000,000
    // becomes 2,147,483,647, while 5 stays 5.
    grant->VisualizableAction::Amount(static_cast<std::int32_t>(std::min<std::uint32_t>(amount, 0x7FFFFFFF)));
    return grant;
}

std::shared_ptr<server::IVisualizableAction> TaskActionFactory::CreateAddBooster(const std::string& boosterId,
                                                                                 std::int32_t amount) {
    auto grant = std::make_shared<AddBoosterAction>();
    grant->booster_id = boosterId;
    grant->Amount(amount);
    return grant;
}

} // namespace mirelon::tasks
