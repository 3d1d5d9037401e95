#pragma once

#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::ui {

// One progress counter with a goal, as its owners (tasks, triggers, achievement levels) and the
// condition rows of the task views see it. The task layer's condition family implements it.
class ICondition {
public:
    using FulfilledHandler = std::function<void(ICondition& sender)>;
    using ProgressHandler = std::function<void(ICondition& condition)>;
    // +1 on becoming almost fulfilled, -1 on leaving that state or on becoming fulfilled.
    using AlmostFulfilledHandler = std::function<void(std::int32_t value)>;

    virtual ~ICondition() = default;

    // Fulfilment listeners are dropped by DeRegister; the others stay until their owner drops them.
    [[nodiscard]] virtual platform::Subscription OnFullfilled(FulfilledHandler handler) = 0;
    [[nodiscard]] virtual platform::Subscription OnProgressChanged(ProgressHandler handler) = 0;
    [[nodiscard]] virtual platform::Subscription OnAlmostFulfilledChanged(AlmostFulfilledHandler handler) = 0;

    virtual std::int32_t Target() const = 0;
    virtual void Target(std::int32_t value) = 0;
    // Reads the count since the start; writes the raw count.
    virtual std::int32_t Progress() const = 0;
    virtual void Progress(std::int32_t value) = 0;
    virtual std::string GetProgressText() const = 0;
    virtual std::string GetTaskText() const = 0;
    virtual bool Fulfilled() const = 0;
    virtual bool AlmostFulfilled() const = 0;
    // A condition already met reports its fulfilment inside Register.
    virtual void Register() = 0;
    virtual void DeRegister() = 0;
    virtual void CleanUp() = 0;
    // A new object: what identifies the counted thing to the server ("condition_params").
    virtual nlohmann::json GetParams() const = 0;
};

// A condition shown in the task window and task bar. Sprite names; empty for none.
class ITaskCondition : public virtual ICondition {
public:
    virtual std::string GetIcon() const = 0;
    // The icon is a product picture, drawn at product size.
    virtual bool IsProductCondition() const = 0;
    virtual std::string GetAdditionalIcon() const = 0;
    virtual std::string GetAdditionalIconText() const = 0;
    virtual std::string GetTooltip() const = 0;
    // Takes the player to where the count can grow.
    virtual void OnClick() = 0;
};

// Drawn with a special frame, showing its own text.
class ISpecialCondition {
public:
    virtual ~ISpecialCondition() = default;
    virtual std::string GetAlternativeText() const = 0;
};

// A condition that waits out a cool-down between counts; the task bar shows it as a timer.
class ITimeWaitCondition {
public:
    virtual ~ITimeWaitCondition() = default;
    virtual float CooldownInMinutes() const = 0;
    virtual void CooldownInMinutes(float value) = 0;
    // Fixed on first read when the record carries none: now plus the cool-down.
    virtual kernel::UtcTime ConditionTimeUpdated() = 0;
    virtual void ConditionTimeUpdated(kernel::UtcTime value) = 0;
    virtual bool HasCooldown() = 0;
    virtual kernel::EpochTime CooldownExpirationTime() = 0;
};

} // namespace mirelon::ui
