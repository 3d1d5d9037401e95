#pragma once

#include "server/seams/IAction.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::tasks {

// The account area's way to the action family: records read by "type", and the three grants it
// builds itself. A record of an action no reward list can show (a feature unlock, a cutscene)
// gives null with a warning, as those lists hold only shown rewards.
class TaskActionFactory : public server::IActionFactory {
public:
    std::shared_ptr<server::IVisualizableAction> CreateAction(const nlohmann::json& record) override;
    std::shared_ptr<server::IVisualizableAction> CreateGrantBalance(server::Currency currency,
                                                                    std::int64_t amount) override;
    std::shared_ptr<server::IVisualizableAction> CreateAddProduct(const std::string& productId,
                                                                  std::uint32_t amount) override;
    std::shared_ptr<server::IVisualizableAction> CreateAddBooster(const std::string& boosterId,
                                                                  std::int32_t amount) override;
};

} // namespace mirelon::tasks
