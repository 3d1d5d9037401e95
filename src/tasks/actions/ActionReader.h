#pragma once

#include "platform/json/TypeRegistry.h"
#include "server/transport/JsonCreationConverter.h"
#include "tasks/actions/Action.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace mirelon::tasks {

// The reader of action records: the class named by "type". A type without a class logs
// "no action found for type <t>" and gives an UnknownAction, which runs nothing.
class IActionConverter : public server::JsonCreationConverter<VOAction> {
public:
    IActionConverter();
    std::unique_ptr<VOAction> Create(std::string_view type,
                                     const platform::json::ObjectSource& jObject) const override;
};

const IActionConverter& ActionConverter();

// One action record; null only for a record that is not an object with a "type" (logged).
std::unique_ptr<VOAction> ReadAction(const nlohmann::json& record);
// A list of records, one action per record in the server's order.
std::vector<std::unique_ptr<VOAction>> ReadActions(const nlohmann::json& records);

// Every type name the server's records use, and whether this client registers it.
struct ActionTypeName {
    std::string_view name;
    bool registered;
};
std::vector<ActionTypeName> ActionTypeNames();

} // namespace mirelon::tasks

template <> struct mirelon::platform::json::Polymorphic<mirelon::tasks::VOAction> {
    static const TypeRegistry<mirelon::tasks::VOAction>& Registry();
};
