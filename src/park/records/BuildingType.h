#pragma once

#include "platform/json/Adapter.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::park {

// The kind of a building template, carried as its text. Kinds compare by text, but a kind of none
// equals nothing, not even another none. Texts are looked up case-sensitively; reading an unknown
// text throws std::invalid_argument "Cannot cast <s> to BuildingType: no type found for <s>".
class BuildingType {
public:
    BuildingType() = default;
    // Not one of the registered instances, but equal to the one with the same text.
    explicit BuildingType(std::string typeString) : _typeString(std::move(typeString)) {}

    static const BuildingType& TICKETOFFICE();
    static const BuildingType& WASTEBIN();
    static const BuildingType& STORE();
    static const BuildingType& EMPLOYEE();
    static const BuildingType& BREEDING();
    static const BuildingType& TREASURECHEST();
    static const BuildingType& GUILD();
    static const BuildingType& INFORMATION();
    static const BuildingType& TRANSPORT();

    // The registered kind with exactly that text; throws for any other.
    static const BuildingType& FromString(std::string_view typeString);
    static bool IsKnown(std::string_view typeString);

    const std::string& TypeString() const { return _typeString; }
    bool IsNone() const { return _typeString.empty(); }

    bool Equals(const BuildingType& other) const {
        return !_typeString.empty() && _typeString == other._typeString;
    }
    std::size_t GetHashCode() const { return std::hash<std::string>{}(_typeString); }

    // False when either side is none; `!=` is its negation, so true then.
    friend bool operator==(const BuildingType& a, const BuildingType& b) { return a.Equals(b); }
    // False for a none kind or no text; a text that is not a kind throws as FromString does.
    friend bool operator==(const BuildingType& a, std::optional<std::string_view> s) {
        if (a.IsNone() || !s) {
            return false;
        }
        return a.Equals(FromString(*s));
    }

private:
    std::string _typeString;
};

} // namespace mirelon::park

template <> struct std::hash<mirelon::park::BuildingType> {
    std::size_t operator()(const mirelon::park::BuildingType& type) const { return type.GetHashCode(); }
};

// The wire form: the kind's text. An unknown text fails the read; null is no kind, and no kind is
// written as null.
template <> struct mirelon::platform::json::Adapter<mirelon::park::BuildingType> {
    static void Read(const nlohmann::json& j, park::BuildingType& out);
    static void Write(nlohmann::json& j, const park::BuildingType& value);
};
