#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Vector3.h"
#include "server/seams/EffectCompletion.h"
#include "server/seams/IAction.h"
#include "server/seams/IEffectAnchors.h"
#include "ui/popups/RewardCellLook.h"
#include "ui/sprites/TaskIcons.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::tasks {

// The order of reward cells: products first, XP last.
enum class ActionSortValue : std::int32_t { Products = 0, Balance = 1, Xp = 2 };

// The base of every reward or effect read from a task, trigger, level or reward record. Execute
// applies the effect locally at once; GetParams then reports what the server needs to repeat it
// (the ids the effect created), a new object every time, never null.
class VOAction : public virtual server::IAction {
public:
    template <class V> void Visit(V&) {}

    // The class name, as the record's "type" names it.
    virtual std::string TypeName() const = 0;
    std::string ToString() const { return TypeName(); }
    server::ActionType Type() const override { return server::ActionType::Other; }

    // No action refuses to run; reason is left empty.
    virtual bool MayExecute(std::string& reason) const {
        reason.clear();
        return true;
    }
    nlohmann::json GetParams() const final;
    virtual std::string GetDebugString() const { return TypeName(); }

protected:
    // The keys the server needs; before Execute the result keys are null.
    virtual void AddParams(nlohmann::json& params) const { (void)params; }
};

// A guild effect: only the server applies it.
class VOGuildAction : public VOAction {
public:
    std::string TypeName() const override { return "VOGuildAction"; }
    void Execute(server::GlobalActionParams&) override {}
};

// Stands for a record whose "type" names no action: it runs nothing and reports an empty map, so
// the place of its record in "action_params" is kept and nothing is granted by mistake.
class UnknownAction : public VOAction {
public:
    explicit UnknownAction(std::string recordType = {}) : _recordType(std::move(recordType)) {}
    std::string TypeName() const override { return "UnknownAction"; }
    void Execute(server::GlobalActionParams&) override {}
    std::string GetDebugString() const override { return "UnknownAction: " + _recordType; }

private:
    std::string _recordType;
};

// What a member's fly-in shows and where it goes.
struct RewardFlyIn {
    std::string Sprite;
    server::ScreenPoint Target;
    std::string EffectName;
    float Duration = 0;
    std::optional<std::int32_t> DropType;
};

// An action shown as a reward cell: icon, amount and the reward fly-in. Positions of (0, 0) and
// (0, 0, 0) are unset.
class VisualizableAction : public VOAction,
                           public server::IVisualizableAction,
                           public ui::IVisualizableAction,
                           public ui::IRewardCellAction {
public:
    virtual std::int32_t Amount() const { return _amount; }
    virtual void Amount(std::int32_t value) { _amount = value; }
    platform::Vector3 WorldPosition() const { return _worldPosition; }
    void WorldPosition(platform::Vector3 value) { _worldPosition = value; }
    server::ScreenPoint ScreenPosition() const { return _screenPosition; }
    void ScreenPosition(float x, float y) override { _screenPosition = {x, y}; }
    bool PlayEffect() const override { return _playEffect; }
    void PlayEffect(bool value) override { _playEffect = value; }

    virtual std::string GetIconName() const = 0;
    std::string GetIcon() const override { return GetIconName(); }
    std::string GetSubIcon() const override { return {}; }
    // The material of the reward particles; empty for none.
    virtual std::string GetParticleMaterial() const { return {}; }
    virtual std::string GetAmountText() const { return std::to_string(Amount()); }
    virtual std::string GetDescription() const = 0;
    virtual std::string GetAmountWithName() const = 0;
    virtual ActionSortValue Sort() const = 0;
    std::int32_t SortValue() const final { return static_cast<std::int32_t>(Sort()); }
    // Whether a fly-in was started; the base plays none.
    virtual bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                   std::int32_t sortingOrder);

    // The sorting order of the fly-in that Execute plays itself.
    static constexpr std::int32_t ExecuteSortingOrder = 8;

    // The reward cell's look: icon, sub-icon, amount, heading and particles, then the family's
    // own part (DescribeCell).
    ui::RewardCellLook CellLook() const final;

protected:
    explicit VisualizableAction(bool playEffect) : _playEffect(playEffect) {}
    virtual void DescribeCell(ui::RewardCellLook& look) const { (void)look; }
    // Publishes the member's fly-in from the start point of the positions.
    bool FlyIn(const RewardFlyIn& flyIn, std::int64_t amount,
               std::shared_ptr<server::EffectCompletion> effectDone, std::int32_t sortingOrder) const;

    std::int32_t _amount = 0;
    kernel::MessageSender _sender{this};

private:
    platform::Vector3 _worldPosition{};
    server::ScreenPoint _screenPosition{};
    bool _playEffect;
};

// Where a fly-in starts, in canvas pixels: the screen position when set, else the world position
// on the in-game canvas, else the middle of the main canvas; (0, 0) without anchors.
server::ScreenPoint FlyInStart(server::ScreenPoint screenPosition, platform::Vector3 worldPosition,
                               const server::IEffectAnchors* anchors);
// Runs a routine at the application root (the scene root, else the locator's routine host);
// false, with the routine dropped, when neither exists.
bool StartActionRoutine(platform::Routine routine);
// Publishes the fly-in of amount from start; false without a bus.
bool PublishRewardFlyIn(const RewardFlyIn& flyIn, std::int64_t amount, server::ScreenPoint start,
                        std::int32_t sortingOrder, std::shared_ptr<server::EffectCompletion> effectDone,
                        kernel::SenderRef sender, kernel::IMessageBus* bus);

} // namespace mirelon::tasks
