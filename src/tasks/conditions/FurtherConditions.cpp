/*
 * Implements further task conditions: being in a certain park, opening boosters, placing
 * buildings, and collecting cash and XP pins. Progress is either calculated on demand or tied to a
 * statistics field, and Init adds bus subscriptions that trigger RefreshProgress. Texts and fields
 * are built from the type stored in the condition. Taps open a window, a tip, the warehouse or the
 * shop, or move the camera.
 */
#include "tasks/conditions/FurtherConditions.h"

#include "features/products/ProductFilter.h"
#include "features/products/ProductRecords.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/conditions/PlayerConditions.h"
#include "ui/account/IHelpNotification.h"
#include "world/seams/PinMessages.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char can hold for non-ASCII bytes.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

void BeInParkCondition::Init() {
    // Without a bus there is no subscription, and a park switch does not refresh the progress. The
    // handler captures this, so the subscription must not outlive the condition.
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage&) { RefreshProgress(); }));
    }
}

// Progress is 1 or 0, never a count. A missing service, a missing template and a different park id
// all give 0.
std::int32_t BeInParkCondition::CalcProgress() const {
    const auto* instances = Service<park::IInstanceManager>();
    if (instances == nullptr) {
        return 0;
    }
    try {
        // The park is taken from the own instance, not from whichever instance is current.
        const park::VOParkTemplate* shown = instances->Own().ParkManager().Template();
        return shown != nullptr && shown->Id().ToString() == _parkId ? 1 : 0;
    } catch (const std::logic_error&) {
        return 0; // no own instance yet
    }
}

std::string BeInParkCondition::GetTaskText() const {
    return Text("be_in_park_condition_text", {{"park", Text(_parkId + "_name")}});
}

std::string BoosterOpenedCondition::StatisticField() const {
    // The type goes into the field unchanged: "booster_friend" gives
    // "booster_opened_booster_friend".
    return HasType() ? "booster_opened_" + *_boosterType : "booster_opened";
}

std::string BoosterOpenedCondition::GetTaskText() const {
    if (!HasType()) {
        return Text("task_booster_opened_text", {{"amount", Amount(*this)}});
    }
    return Text("task_booster_of_type_opened_text",
                {{"amount", Amount(*this)}, {"type", Text(*_boosterType)}});
}

void BoosterOpenedCondition::OnClick() {
    // HasType is tested first, so the optional is not dereferenced while empty. Only
    // "booster_friend" leads to the friends window; other types and no type open the booster
    // window.
    OpenWindow(HasType() && *_boosterType == "booster_friend" ? "FriendsWindow" : "BoosterWindow",
               kernel::WindowMode::FullyModal, false);
}

std::string BuildingBuiltCondition::GetFieldName() const {
    // The type as it stands: the statistics writer does not lower-case it either.
    return HasType() ? "building_type_" + *_buildingType : "building";
}

std::string BuildingBuiltCondition::GetTaskText() const {
    const std::string suffix = CalcStartCount() ? "_startcount" : "";
    if (!HasType()) {
        return Text("task_build_building_text" + suffix, {{"amount", Amount(*this)}});
    }
    // The text key uses the lower-case type while GetFieldName keeps its case. A type "Shop" reads
    // "building_type_shop" here and "building_type_Shop" in the statistics.
    return Text("task_build_building_of_type_text" + suffix,
                {{"amount", Amount(*this)}, {"building", Text("building_type_" + Lower(*_buildingType))}});
}

void BuildingBuiltCondition::AddParams(nlohmann::json& params) const {
    params["sub_type"] = HasType() ? nlohmann::json(*_buildingType) : nlohmann::json(nullptr);
}

void CollectCashCondition::Init() {
    // The base Init runs first, then balance changes are added as a further trigger for
    // refreshing.
    StatisticChangedCondition::Init();
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<server::BalanceChangedMessage>(
            [this](const server::BalanceChangedMessage&) { RefreshProgress(); }));
    }
}

std::string CollectCashCondition::GetTaskText() const {
    return Text("collect_cash_condition_text", {{"amount", Amount(*this)}});
}

void CollectXpPinsCondition::Init() {
    StatisticChangedCondition::Init();
    if (auto* bus = Bus()) {
        // A pin click is an additional trigger besides what the base Init sets up.
        Subscribe(bus->Subscribe<world::PinClickedMessage>(
            [this](const world::PinClickedMessage&) { RefreshProgress(); }));
    }
}

std::string CollectXpPinsCondition::GetTaskText() const {
    return Text("task_collect_xp_pins_text", {{"amount", Amount(*this)}});
}

void BeInParkCondition::OnClick() {
    if (auto* tips = Service<ui::IHelpNotification>()) {
        tips->Initialize("tip_transport_01", true, false);
    }
}

void BuildingBuiltCondition::OnClick() {
    // An empty type string is treated like an unset one, so the type comparison below is skipped
    // for both.
    const bool anyType = !_buildingType.has_value() || _buildingType->empty();
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Building)) {
        const auto* templ = TemplateOfStackAs<park::VOBuildingTemplate>(*stack);
        // A stack with no building template is passed over only if a certain type is wanted.
        if (!anyType && (templ == nullptr || templ->BuildingType.TypeString() != *_buildingType)) {
            continue;
        }
        const auto* product = dynamic_cast<const features::VOProduct*>(stack->Product);
        if (stack->StackCount > 0 && product != nullptr) {
            // Starts from the shelf the product belongs to and then narrows it to this one id, so
            // the warehouse opens at the matching place.
            features::ProductFilter filter = ShelfOf(*product);
            filter.IncludeIds(std::vector<std::string>{stack->Product_id});
            auto action = ShopAction(false, std::move(filter));
            // The highlight list takes object ids, not the product id used in the filter.
            action->ProductTemplateIdsforHighlight.push_back(ObjectIdOf(product));
            WarehouseRequest(std::move(action));
            return;
        }
        // Only the first fitting stack is considered. If it has a count of 0 or no product record,
        // the search ends and the shop opens instead.
        break;
    }
    ShopRequest(ShopAction(
        true, features::ProductFilter(
                  features::ProductCategory::construction, features::ShopCategories::building,
                  features::ProductShopCategories::GetCategory(_buildingType.value_or("")), std::nullopt)));
}

void CollectXpPinsCondition::OnClick() {
    // With nothing to collect there is no target, and the tap leaves the camera where it is.
    if (const world::GameEntity* target = EntityWithXpToCollect()) {
        FocusOn(*target);
    }
}

} // namespace mirelon::tasks
