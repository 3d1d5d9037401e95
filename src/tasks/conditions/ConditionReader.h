#pragma once

#include "platform/json/TypeRegistry.h"
#include "server/transport/JsonCreationConverter.h"
#include "tasks/conditions/Condition.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::tasks {

// The reader of condition records: the class named by "type", from this family only. A type
// without a class logs "no condition found for type <t>" and gives nothing; in a list that
// place holds a null entry, which owners skip.
class IConditionConverter : public server::JsonCreationConverter<VOCondition> {
public:
    IConditionConverter();
    std::unique_ptr<VOCondition> Create(std::string_view type,
                                        const platform::json::ObjectSource& jObject) const override;
};

const IConditionConverter& ConditionConverter();

// One condition record; null for a type without a class (logged) or a record that cannot be read.
std::unique_ptr<VOCondition> ReadCondition(const nlohmann::json& record);
// A list of records, with a null entry where a record could not be made, so positions match the
// server's list. (Record lists read member by member leave such an entry out instead.)
std::vector<std::unique_ptr<VOCondition>> ReadConditions(const nlohmann::json& records);

// Every type name the server's records use, and whether this client registers it.
struct ConditionTypeName {
    std::string_view name;
    bool registered;
};
std::vector<ConditionTypeName> ConditionTypeNames();

} // namespace mirelon::tasks

template <> struct mirelon::platform::json::Polymorphic<mirelon::tasks::VOCondition> {
    static const TypeRegistry<mirelon::tasks::VOCondition>& Registry();
};
