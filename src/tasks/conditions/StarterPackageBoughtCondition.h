#pragma once

#include "tasks/conditions/Condition.h"
#include "ui/tasks/ConditionRoles.h"

#include <cstdint>
#include <string>

namespace mirelon::tasks {
class IStarterPackOffer;
} // namespace mirelon::tasks

namespace mirelon::tasks {

// The task bar's row of a running starter-pack offer: fulfilled once the pack is bought (the
// player record's "starterpack_bought"), its alternative text the offer's remaining time.
// Built in code only, never read from a task record.
class StarterPackageBoughtCondition : public StatisticChangedCondition, public ui::ISpecialCondition {
public:
    StarterPackageBoughtCondition(tasks::IStarterPackOffer& offer, std::string productIdentifier);

    std::string Type() const override { return "StarterPackageBoughtCondition"; }
    std::string StatisticField() const override { return "starterpack_bought"; }
    std::string GetTaskText() const override { return {}; }
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
    std::string GetAlternativeText() const override;

    const std::string& ProductIdentifier() const { return _productIdentifier; }

private:
    tasks::IStarterPackOffer& _offer;
    std::string _productIdentifier;
};

} // namespace mirelon::tasks
