/*
 * Turns server records into triggers and lets each trigger watch its own conditions. ReadTriggers
 * passes each record to VOTrigger::Read and keeps those that parse. Register and ResetConditions
 * attach a handler to each condition, and a report from one leads through CheckConditions to
 * AllFulfilled, so the trigger's event is raised only when the whole list holds. The handlers
 * capture this, so their subscriptions are kept in the trigger itself.
 */
#include "guidance/story/Trigger.h"

#include "platform/core/Log.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/conditions/ConditionReader.h"

#include <cctype>
#include <stdexcept>

namespace mirelon::guidance {

namespace {

// Members the server names without a declared key ("Actions", "Repeating") are matched without
// regard to case.
const nlohmann::json* MemberAnyCase(const nlohmann::json& record, std::string_view name) {
    // The first match in the object's key order wins. The returned pointer refers into record, so
    // it must not outlive it.
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() != name.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            // std::tolower is undefined for negative values, which a plain char above 127 can be,
            // hence the cast.
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) {
            return &*it;
        }
    }
    return nullptr;
}

} // namespace

VOTrigger::VOTrigger() = default;
VOTrigger::~VOTrigger() = default;

std::shared_ptr<VOTrigger> VOTrigger::Read(const nlohmann::json& record) {
    if (!record.is_object()) {
        throw std::invalid_argument("a trigger record is no object");
    }
    const auto id = record.find("_id");
    if (id == record.end() || !id->is_string() || id->get<std::string>().empty()) {
        throw std::invalid_argument("a trigger record has no \"_id\"");
    }
    auto trigger = std::make_shared<VOTrigger>();
    trigger->Id = id->get<std::string>();
    // The whole record is kept as received, because TriggerManager::WriteRecord hands it back to
    // the player record.
    trigger->_record = record;
    if (const nlohmann::json* actions = MemberAnyCase(record, "actions"); actions != nullptr) {
        trigger->Actions = tasks::ReadActions(*actions);
    }
    if (const auto conditions = record.find("conditions"); conditions != record.end()) {
        trigger->Conditions = tasks::ReadConditions(*conditions);
    }
    // A missing member leaves Repeating false. A value of another type, such as 1, throws, and
    // ReadTriggers then drops the trigger.
    if (const nlohmann::json* repeating = MemberAnyCase(record, "repeating"); repeating != nullptr) {
        if (!repeating->is_boolean()) {
            throw std::invalid_argument("trigger " + trigger->Id + ": \"repeating\" is no bool");
        }
        trigger->Repeating = repeating->get<bool>();
    }
    return trigger;
}

std::vector<std::shared_ptr<VOTrigger>> ReadTriggers(const nlohmann::json& records, const char* what) {
    std::vector<std::shared_ptr<VOTrigger>> triggers;
    if (records.is_null()) {
        return triggers;
    }
    if (!records.is_array()) {
        platform::EngineLog::Error(std::string("[Triggers] ") + what + " are no list; none are read");
        return triggers;
    }
    for (const nlohmann::json& record : records) {
        // The try sits inside the loop so that a bad record costs only itself: of three records
        // with a broken second, the first and third are returned.
        try {
            triggers.push_back(VOTrigger::Read(record));
        } catch (const std::exception& error) {
            platform::EngineLog::Error(std::string("[Triggers] one of the ") + what +
                                       " is not read: " + error.what());
        }
    }
    return triggers;
}

void VOTrigger::Register() {
    _conditionSubscriptions.clear();
    for (const auto& condition : Conditions) {
        if (condition == nullptr) {
            continue;
        }
        // Subscribed before Register, since a condition that is already met reports during that
        // call and would otherwise go unheard.
        _conditionSubscriptions.push_back(
            condition->OnFullfilled([this](ui::ICondition&) { CheckConditions(); }));
        condition->Register();
    }
}

void VOTrigger::DeRegister() {
    _conditionSubscriptions.clear();
    for (const auto& condition : Conditions) {
        if (condition != nullptr) {
            condition->DeRegister();
        }
    }
}

void VOTrigger::ResetConditions() {
    _conditionSubscriptions.clear();
    for (const auto& condition : Conditions) {
        if (condition == nullptr) {
            continue;
        }
        condition->DeRegister();
        condition->Register();
        // Subscribed after Register, the reverse of Register() above: the condition's own
        // immediate report goes unheard, and the single check after the loop decides instead.
        _conditionSubscriptions.push_back(
            condition->OnFullfilled([this](ui::ICondition&) { CheckConditions(); }));
    }
    CheckConditions();
}

bool VOTrigger::AllFulfilled() const {
    for (const auto& condition : Conditions) {
        if (condition != nullptr && !condition->Fulfilled()) {
            return false;
        }
    }
    return true;
}

void VOTrigger::CheckConditions() {
    if (AllFulfilled()) {
        _onFulfilled.Raise(*this);
    }
}

} // namespace mirelon::guidance
