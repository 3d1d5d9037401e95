/*
 * Keeps two closed sets of string-named kinds, one for park objects and one for decoration
 * sub-kinds, and turns text into them. Each set is a function-local static filled through Add on
 * first use and handed out only as const, so references into it stay valid. Text goes through
 * FromString to a linear, case-sensitive search that throws KindCastError on a miss. The named
 * park-object accessors go by position instead, while the decoration ones look their text up once.
 */
#include "world/entities/GameEntityType.h"

#include "platform/json/KindText.h"

#include <algorithm>

namespace mirelon::world {

GameEntityType GameEntityTypeRegistry::Add(std::string typeString) {
    // Compares the raw strings, since operator== on kinds is false for two empty ones and would
    // let an empty string in twice.
    if (Contains(typeString)) {
        throw std::logic_error("GameEntityType " + typeString + " already exists!");
    }
    // The constructor from a string is private and open to this class as a friend, so the kind is
    // built here; emplace_back would construct it inside the allocator, which has no access.
    _types.push_back(GameEntityType(std::move(typeString)));
    return _types.back();
}

bool GameEntityTypeRegistry::Contains(std::string_view typeString) const {
    return std::any_of(_types.begin(), _types.end(),
                       [&](const GameEntityType& type) { return type.TypeString() == typeString; });
}

GameEntityType GameEntityTypeRegistry::Get(std::string_view typeString) const {
    for (const GameEntityType& type : _types) {
        if (type.TypeString() == typeString) {
            return type;
        }
    }
    throw KindCastError("Cannot cast " + std::string(typeString) + " to GameEntityType!");
}

GameEntityType GameEntityType::FromString(std::string_view typeString) {
    return GameEntityTypes::Registry().Get(typeString);
}

namespace {

// Built once on first use and constant afterwards.
const GameEntityTypeRegistry& FixedKinds() {
    static const GameEntityTypeRegistry registry = [] {
        GameEntityTypeRegistry r;
        // The position in this list is the index the accessors below pass to Kind. A kind inserted
        // before "paths" would move it to 9, and PATHS(), which asks for 8, would return its
        // neighbour; new kinds go at the end.
        for (const char* kind : {"animals", "buildings", "decoration", "enclosures", "enclosure_decorations",
                                 "enclosure_objects", "constructions", "employees", "paths"}) {
            r.Add(kind);
        }
        return r;
    }();
    return registry;
}

// The index is not range-checked, so order must be below the number of kinds registered above.
const GameEntityType& Kind(std::size_t order) {
    return FixedKinds().Types()[order];
}

} // namespace

const GameEntityTypeRegistry& GameEntityTypes::Registry() {
    return FixedKinds();
}
const GameEntityType& GameEntityTypes::ANIMALS() {
    return Kind(0);
}
const GameEntityType& GameEntityTypes::BUILDINGS() {
    return Kind(1);
}
const GameEntityType& GameEntityTypes::DECORATIONS() {
    return Kind(2);
}
const GameEntityType& GameEntityTypes::ENCLOSURES() {
    return Kind(3);
}
const GameEntityType& GameEntityTypes::ENCLOSURE_DECORATIONS() {
    return Kind(4);
}
const GameEntityType& GameEntityTypes::ENCLOSURE_OBJECTS() {
    return Kind(5);
}
const GameEntityType& GameEntityTypes::CONSTRUCTIONS() {
    return Kind(6);
}
const GameEntityType& GameEntityTypes::EMPLOYEES() {
    return Kind(7);
}
const GameEntityType& GameEntityTypes::PATHS() {
    return Kind(8);
}

DecorationType DecorationTypeRegistry::Add(std::string typeString) {
    for (const DecorationType& type : _types) {
        if (type.TypeString() == typeString) {
            throw std::logic_error("DecorationType " + typeString + " already exists!");
        }
    }
    _types.emplace_back(std::move(typeString));
    return _types.back();
}

DecorationType DecorationTypeRegistry::Get(std::string_view typeString) const {
    for (const DecorationType& type : _types) {
        if (type.TypeString() == typeString) {
            return type;
        }
    }
    const std::string s(typeString);
    throw KindCastError("Cannot cast " + s + " to DecorationType: no type found for " + s);
}

const DecorationTypeRegistry& DecorationTypeRegistry::Fixed() {
    static const DecorationTypeRegistry registry = [] {
        DecorationTypeRegistry r;
        r.Add("plant");
        r.Add("object");
        return r;
    }();
    return registry;
}

const DecorationType& DecorationType::PLANT() {
    // Get returns by value, so the static holds the copy that the returned reference points at.
    static const DecorationType plant = DecorationTypeRegistry::Fixed().Get("plant");
    return plant;
}

const DecorationType& DecorationType::OBJECT() {
    static const DecorationType object = DecorationTypeRegistry::Fixed().Get("object");
    return object;
}

DecorationType DecorationType::FromString(std::string_view typeString) {
    return DecorationTypeRegistry::Fixed().Get(typeString);
}

} // namespace mirelon::world

namespace mirelon::platform::json {

void Adapter<world::DecorationType>::Read(const nlohmann::json& j, world::DecorationType& out) {
    ReadKindText<world::DecorationType, world::KindCastError>(j, out, "DecorationType");
}

void Adapter<world::DecorationType>::Write(nlohmann::json& j, const world::DecorationType& value) {
    WriteKindText(j, value);
}

} // namespace mirelon::platform::json
