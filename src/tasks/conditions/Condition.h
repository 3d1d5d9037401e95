#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/WindowMode.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Event.h"
#include "platform/json/FieldRule.h"
#include "platform/scene/Vector3.h"
#include "ui/tasks/ConditionRoles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IStatistics;
}
namespace mirelon::features {
class ProductFilter;
class ProductManager;
class ShopWindowAction;
class VOProduct;
class VOWarehouseProduct;
} // namespace mirelon::features
namespace mirelon::park {
enum class ConstructionType : std::int32_t;
class VOParkObjectTemplate;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::tasks {

// The base of every condition read from a task, trigger or achievement record. Progress is a raw
// count against Target + StartCount; readers see the count since the start.
class VOCondition : public virtual ui::ICondition {
public:
    VOCondition();
    ~VOCondition() override;
    VOCondition(const VOCondition&) = delete;
    VOCondition& operator=(const VOCondition&) = delete;

    template <class V> void Visit(V& v) {
        v("target", _target, platform::json::NotNegative);
        v("calc_start_count", _calcStartCount);
        v("start_count", _startCount);
        v("not_condition", _notCondition);
    }

    // The class name, as the record's "type" names it.
    virtual std::string Type() const = 0;
    std::string ToString() const;

    [[nodiscard]] platform::Subscription OnFullfilled(FulfilledHandler handler) override;
    [[nodiscard]] platform::Subscription OnProgressChanged(ProgressHandler handler) override;
    [[nodiscard]] platform::Subscription OnAlmostFulfilledChanged(AlmostFulfilledHandler handler) override;

    std::int32_t Target() const override { return _target; }
    void Target(std::int32_t value) override { _target = value; }
    std::int32_t Progress() const override;
    void Progress(std::int32_t value) override;
    std::int32_t RawProgress() const { return _progress; }
    std::string GetProgressText() const override;
    bool Fulfilled() const override { return _fulfilled; }
    bool AlmostFulfilled() const override { return _almostFulfilled; }
    void Register() override;
    void DeRegister() override;
    void CleanUp() override {}
    nlohmann::json GetParams() const override;

    bool CalcStartCount() const { return _calcStartCount; }
    void CalcStartCount(bool value) { _calcStartCount = value; }
    std::int32_t StartCount() const { return _startCount; }
    void StartCount(std::int32_t value) { _startCount = value; }
    bool NotCondition() const { return _notCondition; }
    void NotCondition(bool value) { _notCondition = value; }

    void RefreshProgress() { Progress(CalcProgress()); }
    bool Evaluate();
    // "simple_progress_text" with the count since the start, kept within 0 and the target.
    std::string GetProgressNumberText() const;
    float GetProgressAsFloat() const;

protected:
    // The current raw count, measured from the game.
    virtual std::int32_t CalcProgress() const = 0;
    // Fetches services and subscribes, passing every token to Subscribe.
    virtual void Init() = 0;
    virtual void DeInit() {}
    virtual void InitStartCount() { _startCount = CalcProgress(); }
    virtual void AddParams(nlohmann::json& /*params*/) const {}

    void Subscribe(kernel::MessageSubscriptionToken token);
    // Null outside a registration and without a bus in the locator.
    kernel::IMessageBus* Bus() const { return _bus; }
    // The text table; null without one.
    static const content::ILocalization* Loca();
    // The key's text with its tokens; the key itself without a text table.
    static std::string Text(const std::string& key,
                            const std::vector<std::pair<std::string, std::string>>& tokens = {});

private:
    std::int32_t _target = 0;
    bool _calcStartCount = false;
    std::int32_t _startCount = -1;
    bool _notCondition = false;
    bool _fulfilled = false;
    bool _almostFulfilled = false;
    std::int32_t _progress = 0;
    kernel::IMessageBus* _bus = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    // Replaced to drop every listener at once: the old subscriptions become inert.
    std::unique_ptr<platform::Event<ui::ICondition&>> _onFulfilled =
        std::make_unique<platform::Event<ui::ICondition&>>();
    platform::Event<ui::ICondition&> _onProgressChanged;
    platform::Event<std::int32_t> _onAlmostFulfilledChanged;
};

// A condition shown in the task window and task bar. Most members have no additional icon, icon
// text or tool tip.
class VOTaskCondition : public VOCondition, public virtual ui::ITaskCondition {
public:
    std::string GetAdditionalIcon() const override { return {}; }
    std::string GetAdditionalIconText() const override { return {}; }
    std::string GetTooltip() const override { return {}; }

protected:
    // Moves the park camera to the centre cell of the entity's occupied cells, tweened.
    void FocusOn(const world::GameEntity& entity) const;
    // Opens a window with the standard flags: fade-in, advisor, tracking, forced close.
    void OpenWindow(const std::string& windowType, kernel::WindowMode mode, bool deleteHistory) const;
    // The catalogue product that builds the template, or of that id; null when none.
    static const features::VOProduct* ProductByObjectTemplateId(const std::string& templateId);
    static const features::VOProduct* ProductById(const std::string& id);
    // The first entity of the current park instance the test accepts; null when none.
    static std::shared_ptr<world::GameEntity>
    FirstInCurrentPark(const std::function<bool(const world::GameEntity&)>& accept);

    // --- the taps that lead to the warehouse or the shop -------------------------------------
    // The close step: the current window closes, not reusable.
    void CloseWindows() const;
    // The warehouse, non-modal, advisor off and history kept unless asked; a null action opens
    // it unfiltered.
    void WarehouseRequest(std::shared_ptr<features::ShopWindowAction> action, bool showAdvisor = false,
                          bool deleteHistory = false, bool tracking = true) const;
    // The shop, non-modal, with the standard flags (advisor on, history deleted).
    void ShopRequest(std::shared_ptr<features::ShopWindowAction> action) const;
    // The catalogue; null without one.
    static const features::ProductManager* Products();
    // A window action over the filter.
    static std::shared_ptr<features::ShopWindowAction> ShopAction(bool useCategories,
                                                                  features::ProductFilter filter);
    // The warehouse stacks with at least one unit whose product builds the type.
    static std::vector<features::VOWarehouseProduct*> StoredStacks(park::ConstructionType type);
    // The park-object template a stack's product builds; null when none.
    static const park::VOParkObjectTemplate* TemplateOfStack(const features::VOWarehouseProduct& stack);
    template <class T> static const T* TemplateOfStackAs(const features::VOWarehouseProduct& stack) {
        return dynamic_cast<const T*>(TemplateOfStack(stack));
    }
    // The shop on the product's shelf with the product highlighted; its source popup instead when
    // it is locked or not sold in the shop.
    void ShopOrSource(const features::VOProduct& product) const;
    // Moves the camera to the candidate whose scene object lies nearest the point under the screen
    // centre (the earlier on a tie); nothing without a candidate.
    void FocusClosest(const std::vector<const world::GameEntity*>& candidates) const;
    // The candidate nearest the camera's focus point by that rule; null without one.
    static const world::GameEntity*
    ClosestToCameraFocus(const std::vector<const world::GameEntity*>& candidates);

    kernel::MessageSender _sender{this};
};

// The construction object a product builds; empty for none.
std::string ObjectIdOf(const features::VOProduct* product);
// The product's shop shelf: its category and sub-category among the constructions.
features::ProductFilter ShelfOf(const features::VOProduct& product);

// Where an entity stands in the scene: its scene object, else its cell.
std::optional<platform::Vector3> ScenePosition(const world::GameEntity& entity);

// The target, as the texts' "amount" token.
std::string Amount(const VOCondition& condition);
// "_startcount" for a member that counts from its start (the texts' start-count variant).
std::string StartCountSuffix(const VOCondition& condition);

// Counts one statistics value: the value of StatisticField, truncated, refreshed whenever a
// StatisticChangedMessage names exactly that key.
class StatisticChangedCondition : public VOTaskCondition {
public:
    StatisticChangedCondition();
    virtual std::string StatisticField() const = 0;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
    const server::IStatistics* Statistics() const { return _statistics; }

private:
    server::IStatistics* _statistics = nullptr;
    // The key as of the registration, so each statistics message costs one comparison; an empty
    // key (a product not in the catalogue yet) is asked again.
    std::string _field;
};

// Counts built objects: the statistics key is the member's field name followed by "_built".
class BaseBuiltCondition : public StatisticChangedCondition {
public:
    std::string StatisticField() const override { return GetFieldName() + "_built"; }
    virtual std::string GetFieldName() const = 0;
};

} // namespace mirelon::tasks
