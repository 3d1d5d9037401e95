#pragma once

#include "platform/core/Event.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
class VOAction;
class VOCondition;
} // namespace mirelon::tasks

namespace mirelon::guidance {

// A server rule: once all its conditions hold its actions run, once, or after every fulfilment
// for a repeating trigger. The conditions report through OnFullfilled while registered.
class VOTrigger {
public:
    VOTrigger();
    ~VOTrigger();
    VOTrigger(const VOTrigger&) = delete;
    VOTrigger& operator=(const VOTrigger&) = delete;

    std::string Id;
    // In the record's order; null entries stand for conditions of an unknown type and are skipped.
    std::vector<std::unique_ptr<tasks::VOAction>> Actions;
    std::vector<std::unique_ptr<tasks::VOCondition>> Conditions;
    bool Repeating = false;

    [[nodiscard]] platform::Subscription OnFullfilled(std::function<void(VOTrigger&)> handler) {
        return _onFulfilled.Subscribe(std::move(handler));
    }

    // Attaches the trigger's handler to each condition, then registers it; a condition already met
    // reports at once.
    void Register();
    // Detaches the handler from each condition and deregisters it.
    void DeRegister();
    // Deregisters and registers each condition anew, then checks them all once, so a trigger whose
    // conditions still hold is fulfilled again at once.
    void ResetConditions();
    // Raises OnFullfilled when every condition holds (an empty list holds).
    void CheckConditions();
    bool AllFulfilled() const;

    // The record as the server sent it, for logs.
    std::string ToString() const { return _record.dump(); }
    const nlohmann::json& Record() const { return _record; }

    // Reads one record; throws platform::json::JsonError (or std::exception) for a record without
    // an "_id".
    static std::shared_ptr<VOTrigger> Read(const nlohmann::json& record);

private:
    nlohmann::json _record;
    std::vector<platform::Subscription> _conditionSubscriptions;
    platform::Event<VOTrigger&> _onFulfilled;
};

// A list of trigger records; records that cannot be read are logged and left out.
std::vector<std::shared_ptr<VOTrigger>> ReadTriggers(const nlohmann::json& records, const char* what);

} // namespace mirelon::guidance
