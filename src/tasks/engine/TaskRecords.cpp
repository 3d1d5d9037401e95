/*
 * Turns the JSON answer of "getTaskData" into shared template objects and gives providers their
 * lower-case names. ReadTaskData finds the list, reads its records one at a time and hands back
 * whatever could be read, so a caller gets a response, perhaps an empty one, and no exception from
 * a bad record.
 */
#include "tasks/engine/TaskRecords.h"

#include "kernel/values/json/MongoIdJson.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"

#include <algorithm>
#include <cctype>

namespace mirelon::tasks {

namespace {

// The member of that name, else the first that differs only in letter case.
const nlohmann::json* MemberAnyCase(const nlohmann::json& object, const std::string& key) {
    // The exact spelling wins even if a variant such as "Templates" comes earlier in the object.
    if (const auto it = object.find(key); it != object.end()) {
        return &*it;
    }
    for (const auto& [name, value] : object.items()) {
        // Sizes are compared first because std::equal reads as many characters of key as name has.
        if (name.size() == key.size() &&
            std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
                // std::tolower is undefined for negative values, which a plain char can hold.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

GetTaskDataResponse ReadTaskData(const nlohmann::json& result) {
    GetTaskDataResponse response;
    const nlohmann::json* templates = result.is_object() ? MemberAnyCase(result, "templates") : nullptr;
    if (templates == nullptr || !templates->is_array()) {
        platform::EngineLog::Warning("[Tasks] the getTaskData answer holds no template list");
        return response;
    }
    response.Templates.reserve(templates->size());
    for (const nlohmann::json& record : *templates) {
        if (record.is_null()) {
            continue;
        }
        // Each record gets a new object, so one left half-filled by an exception is dropped with
        // it.
        auto taskTemplate = std::make_shared<VOTaskTemplate>();
        try {
            platform::json::Read(record, *taskTemplate);
        } catch (const std::exception& e) {
            platform::EngineLog::Warning(std::string("[Tasks] unreadable task template left out: ") +
                                         e.what());
            continue;
        }
        response.Templates.push_back(std::move(taskTemplate));
    }
    return response;
}

// RichLady gives "richlady"; a value outside the name table gives an empty string.
std::string LowerName(TaskProvider provider) {
    for (const auto& member : platform::json::EnumNames<TaskProvider>::Members) {
        if (member.value == provider) {
            std::string name(member.name);
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return name;
        }
    }
    return {};
}

} // namespace mirelon::tasks
