#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace mirelon::park {

// The kind of a building, carried as its text. Equality is by text; reading an unknown text fails.
class BuildingType {
public:
    BuildingType() = default;

    static const BuildingType& TICKETOFFICE();
    static const BuildingType& WASTEBIN();
    static const BuildingType& STORE();
    static const BuildingType& EMPLOYEE();
    static const BuildingType& BREEDING();
    static const BuildingType& TREASURECHEST();
    static const BuildingType& GUILD();
    static const BuildingType& INFORMATION();
    static const BuildingType& TRANSPORT();

    // The known kind with that text; std::invalid_argument "Cannot cast <s> to BuildingType" otherwise.
    static BuildingType FromString(std::string_view typeString);

    const std::string& TypeString() const { return _typeString; }
    bool IsNone() const { return _typeString.empty(); }

    friend bool operator==(const BuildingType& a, const BuildingType& b) {
        return a._typeString == b._typeString;
    }

private:
    explicit BuildingType(std::string typeString) : _typeString(std::move(typeString)) {}

    std::string _typeString;
};

} // namespace mirelon::park
