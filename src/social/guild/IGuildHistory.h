#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {

// A category of the guild history: its sub-types (the entry kinds) and the preparation of an
// entry's parameters before they are shown.
class IEntryDataProvider {
public:
    virtual ~IEntryDataProvider() = default;
    virtual std::string Category() const = 0;
    virtual std::vector<std::string> SubTypes() const = 0;
    virtual nlohmann::json PreprocessEntryData(const std::string& subType,
                                               const nlohmann::json& data) const = 0;
};

// The guild's history log.
class IGuildHistory {
public:
    virtual ~IGuildHistory() = default;
    virtual void RegisterEntryDataProvider(IEntryDataProvider& provider) = 0;
};

} // namespace mirelon::social
