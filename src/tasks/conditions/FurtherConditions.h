/*
 * Declares goals for showing a certain park, opening boosters, placing buildings, and collecting
 * cash or XP pins. The booster, cash and pin goals name the statistic they follow through
 * StatisticField, while the building goal supplies a field name and extra parameters, and the park
 * goal works out its own progress. Goals with a parameter pass it to a visitor by key in Visit;
 * the cash and pin goals have none.
 */
#pragma once

#include "tasks/conditions/Condition.h"

#include <optional>
#include <string>

namespace mirelon::tasks {

// 1 while the own park shows the park template "park_id", else 0: fulfilled only while there.
class BeInParkCondition : public VOTaskCondition {
public:
    // A member template cannot be virtual, so the visitor has to be run on the concrete type; run
    // through a base reference it would miss the park id.
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("park_id", _parkId);
    }
    std::string Type() const override { return "BeInParkCondition"; }
    std::string GetTaskText() const override;
    // The icon name follows from the id: "jungle" gives "icon_jungle".
    std::string GetIcon() const override { return "icon_" + _parkId; }
    std::string GetTooltip() const override { return Text("be_in_park_condition_tooltip"); }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _parkId;
};

class BoosterOpenedCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("booster_type", _boosterType);
    }
    std::string Type() const override { return "BoosterOpenedCondition"; }
    std::string StatisticField() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "achievements_booster"; }
    bool IsProductCondition() const override { return false; }
    // The friends window for friend boosters, else the booster window's buy view.
    void OnClick() override;

private:
    // An absent type and an empty one both count as no type. The has_value test comes first
    // because reading an empty optional is undefined.
    bool HasType() const { return _boosterType.has_value() && !_boosterType->empty(); }

    std::optional<std::string> _boosterType;
};

// Buildings placed from the warehouse for the first time, of any type or one.
class BuildingBuiltCondition : public BaseBuiltCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("building_type", _buildingType);
    }
    std::string Type() const override { return "BuildingBuiltCondition"; }
    std::string GetFieldName() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "buildings_v2"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    bool HasType() const { return _buildingType.has_value() && !_buildingType->empty(); }

    // May be absent, so ask HasType before dereferencing it.
    std::optional<std::string> _buildingType;
};

// Money collected from stores; every balance change re-reads it as well.
class CollectCashCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "CollectCashCondition"; }
    std::string StatisticField() const override { return "money_collected_from_store"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "cash"; }
    // Shares the task text, so a change to that text changes the tooltip too.
    std::string GetTooltip() const override { return GetTaskText(); }
    bool IsProductCondition() const override { return false; }
    // The empty body makes a click do nothing.
    void OnClick() override {}

protected:
    void Init() override;
};

// XP pins collected; every pin click re-reads it as well.
class CollectXpPinsCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "CollectXpPinsCondition"; }
    std::string StatisticField() const override { return "xp_pins_collected"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "xp_big"; }
    std::string GetTooltip() const override { return Text("task_collect_xp_pins_tt"); }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void Init() override;
};

} // namespace mirelon::tasks
