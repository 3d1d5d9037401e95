#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/EnumNames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class ILoca;
}

namespace mirelon::server {

// The life of a task as the server records it.
enum class TaskState { Active = 0, Declined = 1, Started = 2, Failed = 3, Redeemed = 4 };

// One entry of the player's event log, as "getSystemlog" answers it.
struct VOSystemlogEntry {
    kernel::MongoId Id;
    std::string Type;
    kernel::EpochTime Time{0};
    nlohmann::json Params;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("type", Type);
        v("created", Time);
        v("params", Params);
    }
};

// What a log message is written with: the texts, and whether a task id names a task template
// (otherwise it is a daily task, whose name has a key of its own).
struct SystemLogTexts {
    const kernel::ILoca* Loca = nullptr;
    std::function<bool(const kernel::MongoId& taskId)> IsTaskTemplate;
};

class ISystemLogEntryData {
public:
    virtual ~ISystemLogEntryData() = default;
    virtual std::string GetMessage(const SystemLogTexts& texts) const = 0;
    // A sprite name; empty for none.
    virtual std::string GetIcon() const = 0;
};

class TaskLogEntryData final : public ISystemLogEntryData {
public:
    TaskLogEntryData(kernel::MongoId id, TaskState state) : Id(std::move(id)), State(state) {}
    std::string GetMessage(const SystemLogTexts& texts) const override;
    std::string GetIcon() const override;

    kernel::MongoId Id;
    TaskState State;
};

class LevelUpLogEntryData final : public ISystemLogEntryData {
public:
    explicit LevelUpLogEntryData(std::int32_t level) : Level(level) {}
    std::string GetMessage(const SystemLogTexts& texts) const override;
    std::string GetIcon() const override { return {}; }

    std::int32_t Level;
};

class PremiumAccountLevelUpLogEntryData final : public ISystemLogEntryData {
public:
    explicit PremiumAccountLevelUpLogEntryData(std::int32_t level) : Level(level) {}
    std::string GetMessage(const SystemLogTexts& texts) const override;
    std::string GetIcon() const override { return {}; }

    std::int32_t Level;
};

class ISystemLogEntry {
public:
    virtual ~ISystemLogEntry() = default;
    virtual kernel::EpochTime Time() const = 0;
    virtual const std::string& Type() const = 0;
};

struct SystemLogEntry final : ISystemLogEntry {
    kernel::EpochTime EntryTime{0};
    std::string EntryType;
    std::optional<std::string> SubType; // the task status, for "task" entries
    std::shared_ptr<const ISystemLogEntryData> Data;

    kernel::EpochTime Time() const override { return EntryTime; }
    const std::string& Type() const override { return EntryType; }
    // Null without data; std::logic_error when the data is of another kind.
    template <class T> const T* GetData() const {
        if (Data == nullptr) {
            return nullptr;
        }
        const T* data = dynamic_cast<const T*>(Data.get());
        if (data == nullptr) {
            throw std::logic_error("system log entry of type '" + EntryType + "' holds other data");
        }
        return data;
    }
};

// The entry an entry record reads as. std::invalid_argument when its parameters do not have the
// form its type needs (a missing key, a level that is no decimal integer, an unknown status).
SystemLogEntry ReadSystemLogEntry(const VOSystemlogEntry& record);

// The message key's text with "$name$" replaced by value (the key itself without texts).
std::string ReplaceToken(const kernel::ILoca* loca, std::string_view key, std::string_view token,
                         std::string_view value);

} // namespace mirelon::server

template <> struct mirelon::platform::json::EnumNames<mirelon::server::TaskState> {
    using E = mirelon::server::TaskState;
    static constexpr EnumMember<E> Members[] = {{E::Active, "Active"},
                                                {E::Declined, "Declined"},
                                                {E::Started, "Started"},
                                                {E::Failed, "Failed"},
                                                {E::Redeemed, "Redeemed"}};
};
