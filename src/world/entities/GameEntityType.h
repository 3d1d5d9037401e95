#pragma once

#include "platform/json/Adapter.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::world {

// The kind of a park object. Its string is the record kind, the entity-index key and the factory
// registry key at once. Kinds compare by string; an empty kind equals nothing, not even itself.
class GameEntityType {
public:
    GameEntityType() = default;

    const std::string& TypeString() const { return _typeString; }
    const std::string& ToString() const { return _typeString; }
    operator const std::string&() const { return _typeString; }

    bool Equals(const GameEntityType& other) const {
        return !_typeString.empty() && _typeString == other._typeString;
    }
    std::size_t GetHashCode() const { return std::hash<std::string>{}(_typeString); }

    // The fixed kind with that string; throws KindCastError "Cannot cast <s> to GameEntityType!"
    // for an unknown one.
    static GameEntityType FromString(std::string_view typeString);

    friend bool operator==(const GameEntityType& a, const GameEntityType& b) { return a.Equals(b); }

private:
    friend class GameEntityTypeRegistry;
    explicit GameEntityType(std::string typeString) : _typeString(std::move(typeString)) {}

    std::string _typeString;
};

// Thrown by the conversions of kind strings that are not registered.
class KindCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Kinds by string, each string once, in registration order.
class GameEntityTypeRegistry {
public:
    // Throws std::logic_error "GameEntityType <type> already exists!" for a string already held.
    GameEntityType Add(std::string typeString);
    // Throws KindCastError "Cannot cast <s> to GameEntityType!".
    GameEntityType Get(std::string_view typeString) const;
    bool Contains(std::string_view typeString) const;
    const std::vector<GameEntityType>& Types() const { return _types; }

private:
    std::vector<GameEntityType> _types;
};

// The fixed kinds, registered once in this order. The registry behind them never changes.
struct GameEntityTypes {
    static const GameEntityType& ANIMALS();
    static const GameEntityType& BUILDINGS();
    static const GameEntityType& DECORATIONS(); // "decoration", singular
    static const GameEntityType& ENCLOSURES();
    static const GameEntityType& ENCLOSURE_DECORATIONS();
    static const GameEntityType& ENCLOSURE_OBJECTS();
    static const GameEntityType& CONSTRUCTIONS(); // registered, but no object is of this kind
    static const GameEntityType& EMPLOYEES();
    static const GameEntityType& PATHS();

    static const GameEntityTypeRegistry& Registry();
};

// The sub-kind of a decoration. An empty value stands for none: it equals nothing, not even none.
class DecorationType {
public:
    DecorationType() = default;
    // Sets the string without registering it.
    explicit DecorationType(std::string typeString) : _typeString(std::move(typeString)) {}

    static const DecorationType& PLANT();
    static const DecorationType& OBJECT();

    // The registered value; throws KindCastError
    // "Cannot cast <s> to DecorationType: no type found for <s>".
    static DecorationType FromString(std::string_view typeString);

    const std::string& TypeString() const { return _typeString; }
    bool IsNone() const { return _typeString.empty(); }
    bool Equals(const DecorationType& other) const { return !IsNone() && _typeString == other._typeString; }
    std::size_t GetHashCode() const { return std::hash<std::string>{}(_typeString); }

    friend bool operator==(const DecorationType& a, const DecorationType& b) { return a.Equals(b); }
    friend bool operator==(const DecorationType& a, std::string_view s) {
        return !a.IsNone() && !s.empty() && a._typeString == s;
    }

private:
    std::string _typeString;
};

// Registered decoration sub-kinds. The fixed one holds "plant" and "object".
class DecorationTypeRegistry {
public:
    // Creates, registers and returns a value; throws std::logic_error for a string already held.
    DecorationType Add(std::string typeString);
    DecorationType Get(std::string_view typeString) const;

    static const DecorationTypeRegistry& Fixed();

private:
    std::vector<DecorationType> _types;
};

} // namespace mirelon::world

template <> struct std::hash<mirelon::world::GameEntityType> {
    std::size_t operator()(const mirelon::world::GameEntityType& type) const noexcept {
        return type.GetHashCode();
    }
};

template <> struct std::hash<mirelon::world::DecorationType> {
    std::size_t operator()(const mirelon::world::DecorationType& type) const noexcept {
        return type.GetHashCode();
    }
};

// The wire form: "plant" or "object". An unknown text fails the read; null is no kind, and no kind
// is written as null.
template <> struct mirelon::platform::json::Adapter<mirelon::world::DecorationType> {
    static void Read(const nlohmann::json& j, world::DecorationType& out);
    static void Write(nlohmann::json& j, const world::DecorationType& value);
};
