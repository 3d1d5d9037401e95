/*
 * Describes the kinds of park objects, employees and employee teams as plain data: prices,
 * durations, capacities and upgrade stages. A record shows its fields to a visitor through Visit,
 * pairing a text key with a reference to the field, so one list serves whatever visitor is passed.
 * Derived kinds run VOParkObjectTemplate::Visit first and add their own fields after it. Visit is
 * a template and so cannot be virtual: it has to be called on the concrete type, since a call
 * through a base reference shows only the base fields. The EnumNames tables pair enum members with
 * their text for the JSON layer.
 */
#pragma once

#include "park/records/BuildingType.h"
#include "park/records/SeamRecords.h"
#include "platform/json/EnumNames.h"
#include "server/seams/IEmployeeManager.h"
#include "server/wallet/VOPrice.h"
#include "world/entities/GameEntityType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

// The fixed underlying type makes this enum complete even without its members, so BuffedParks can
// hold its values. The three structs after it stay incomplete: a vector of them can be a member
// here, but code that uses its elements has to include their definitions.
enum class ParkType : std::int32_t;
struct AnimalNeedInfo;
struct VOBreedingSlotTemplate;
struct VOEmployeeSlotTemplate;

// The numbers are written out, so reordering the members changes no value. The EnumNames table for
// this enum is a separate list: a new member has no text until it is added there too.
enum class AnimalFoodType : std::int32_t { Grass = 0, Meat = 1, Fruit = 2, Fish = 3, Grain = 4, DryFood = 5 };
enum class DecorationSubType : std::int32_t {
    Flower = 0,
    Bush = 1,
    Tree = 2,
    Event = 3,
    Toilet = 4,
    Special = 5,
    Border = 6
};
enum class EnclosureObjectTypes : std::int32_t { Drinking = 0, Feeding = 1, Toy = 2, Lair = 3 };
// The ground an enclosure offers; templates name it in "allowed_enclosure_type".
enum class EnclosureType : std::int32_t {
    Grass = 0,
    Forest_Steppe = 1,
    Sand = 2,
    Tropical = 3,
    Fire = 4,
    Forest = 5,
    Ice = 6,
    Water = 7
};
enum class UpgradeBonusType : std::int32_t { Money_Cap = 0 };
// No member 0: a tile read without a material has none.
enum class PathGroundType : std::int32_t {
    Sand = 1,
    Gravel = 2,
    SandStone = 3,
    SandStoneGrey = 4,
    Wooden = 5,
    StoneFire = 6,
    Moss = 7,
    VdayAisleRunner = 8,
    Jurassic = 9
};
// The kind of an employee; one enumeration with the server layer's employee manager.
using EmployeeType = server::EmployeeType;

// One effect of an upgrade stage. A stage holds a list of these, so it can have several effects or
// none.
struct VOUpgradeBonusTemplate {
    UpgradeBonusType Type = UpgradeBonusType::Money_Cap;
    float Amount = 0;
    template <class V> void Visit(V& v) {
        v("Type", Type);
        v("Amount", Amount);
    }
};

// One upgrade stage of an object kind.
class VOUpgradeTemplate {
public:
    std::string Id;
    std::int32_t Stage = 0;
    std::int32_t UpgradeDuration = 0;
    std::int32_t MinLevel = 0;
    std::vector<VOUpgradeBonusTemplate> UpgradeBoni;
    server::VOPrice Price;
    std::string Icon;

    // The keys are separate from the field names, as "upgrade_duration" for UpgradeDuration: a
    // field can be renamed freely, but a changed key no longer fits data written under the old
    // one. The two cached texts are not shown to the visitor.
    template <class V> void Visit(V& v) {
        v("Id", Id);
        v("Stage", Stage);
        v("upgrade_duration", UpgradeDuration);
        v("min_level", MinLevel);
        v("upgrade_boni", UpgradeBoni);
        v("Price", Price);
        v("Icon", Icon);
    }

    // The stage's texts, looked up on first use and kept for the run, so a later language change
    // does not alter a stage already shown.
    const std::string& Translation() const;
    const std::string& DescriptionTranslation() const;

private:
    // Mutable because the const getters above fill them. An empty optional means not looked up
    // yet, which differs from a text that is itself empty. Copying a stage copies the texts it
    // already holds.
    mutable std::optional<std::string> _translation;
    mutable std::optional<std::string> _descriptionTranslation;
};

// A template with a construction timer.
class IConstructionTemplate {
public:
    // Virtual so that a template can also be deleted through this interface, not only through
    // VOParkObjectTemplate.
    virtual ~IConstructionTemplate() = default;
    virtual std::int32_t ConstructionTime() const = 0;
};

class VOParkObjectTemplate {
public:
    // Declaring the destructor leaves this class without implicit move operations. Moving a
    // derived template that relies on the implicit ones, such as VODecorationTemplate, therefore
    // copies the fields below and moves only its own.
    virtual ~VOParkObjectTemplate() = default;

    std::string Id;
    std::string game_object_type;
    std::vector<VOUpgradeTemplate> Upgrades;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("game_object_type", game_object_type);
        v("Upgrades", Upgrades);
    }
};

// The two chances are independent fields; nothing here makes the chances in a list of variants add
// up to a fixed total.
struct AnimalVariant {
    std::string VariantId;
    std::int32_t RandomChance = 0;
    std::int32_t BreedingChance = 0;
    template <class V> void Visit(V& v) {
        v("variant_id", VariantId);
        v("random_chance", RandomChance);
        v("breeding_chance", BreedingChance);
    }
};

// Copied, moved and destroyed out of line, so that this header needs the need record only
// declared.
class VOAnimalTemplate : public VOParkObjectTemplate, public IConstructionTemplate {
public:
    // Declaring the copy and move constructors suppresses the implicit default constructor, so it
    // has to be declared as well.
    VOAnimalTemplate();
    VOAnimalTemplate(const VOAnimalTemplate& other);
    VOAnimalTemplate(VOAnimalTemplate&& other);
    VOAnimalTemplate& operator=(const VOAnimalTemplate& other);
    VOAnimalTemplate& operator=(VOAnimalTemplate&& other);
    ~VOAnimalTemplate() override;

    // Held as text and not as EnclosureType, so this record itself does not check that the name is
    // a known one.
    std::string AllowedEnclosureType;
    std::vector<AnimalNeedInfo> NeedsInfo;
    std::int32_t NeededSpace = 0;
    std::int32_t MaxMates = 0;
    std::int32_t Popularity = 0;
    std::int32_t BreedingChance = 0;
    std::int32_t BreedingDuration = 0;
    server::VOPrice BreedingPrice;
    std::int32_t RequiredLairLevel = 0;
    AnimalFoodType FoodType = AnimalFoodType::Grass;
    std::string FootPrint;
    // The field cannot be called ConstructionTime, because the method inherited from
    // IConstructionTemplate is overridden under that name in this class.
    std::int32_t ConstructionTimeSeconds = 0;
    std::int32_t GrowDuration = 0;
    bool DinoRun = false;
    std::int32_t PremiumFodderPrice = 0;
    // Unsigned, unlike the other durations here. Arithmetic with a 32-bit signed value is done
    // unsigned, so 10 minus 20 wraps to 4294967286 instead of giving −10; widen to 64 bits before
    // subtracting.
    std::uint32_t BreedingCooldown = 0;
    std::vector<AnimalVariant> Variants;
    std::vector<ParkType> BuffedParks;

    template <class V> void Visit(V& v) {
        // The qualification is needed: a plain Visit(v) would name this class's own Visit and
        // recurse without end.
        VOParkObjectTemplate::Visit(v);
        v("allowed_enclosure_type", AllowedEnclosureType);
        v("needs_info", NeedsInfo);
        v("needed_space", NeededSpace);
        v("max_mates", MaxMates);
        v("popularity", Popularity);
        v("breeding_chance", BreedingChance);
        v("breeding_duration", BreedingDuration);
        v("breeding_price", BreedingPrice);
        v("required_lair_level", RequiredLairLevel);
        v("food_type", FoodType);
        v("FootPrint", FootPrint);
        v("construction_time", ConstructionTimeSeconds);
        v("grow_duration", GrowDuration);
        v("dino_run", DinoRun);
        v("premium_fodder_price", PremiumFodderPrice);
        v("breeding_cooldown", BreedingCooldown);
        v("variants", Variants);
        v("buffed_parks", BuffedParks);
    }

    std::int32_t ConstructionTime() const override { return ConstructionTimeSeconds; }
    // Native in the parks the species is buffed in; without "buffed_parks" in none.
    bool IsNativeIn(ParkType type) const;
};

// Copied, moved and destroyed out of line, so that this header needs the slot records only
// declared.
class VOBuildingTemplate : public VOParkObjectTemplate, public IConstructionTemplate {
public:
    // Defined out of line for the sake of the two slot vectors; the source that defines these
    // members needs both slot templates complete.
    VOBuildingTemplate();
    VOBuildingTemplate(const VOBuildingTemplate& other);
    VOBuildingTemplate(VOBuildingTemplate&& other);
    VOBuildingTemplate& operator=(const VOBuildingTemplate& other);
    VOBuildingTemplate& operator=(VOBuildingTemplate&& other);
    ~VOBuildingTemplate() override;

    std::int32_t ConstructionTimeSeconds = 0;
    // The member has the same name as its type, so the type is qualified with park::. Unqualified,
    // the name would change its meaning within the class, which the language does not allow.
    park::BuildingType BuildingType;
    // Absent is a state of its own, distinct from a store record with default values, so test for
    // presence before reading it.
    std::optional<park::StoreInfoTemplate> StoreInfoTemplate;
    std::int32_t WasteCap = 0;
    std::vector<VOEmployeeSlotTemplate> EmployeeSlots;
    std::vector<VOBreedingSlotTemplate> BreedingSlots;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        v("construction_time", ConstructionTimeSeconds);
        v("building_type", BuildingType);
        v("store_info", StoreInfoTemplate);
        v("waste_cap", WasteCap);
        v("employee_slots", EmployeeSlots);
        v("breeding_slots", BreedingSlots);
    }

    std::int32_t ConstructionTime() const override { return ConstructionTimeSeconds; }
};

class VODecorationTemplate : public VOParkObjectTemplate {
public:
    std::int32_t popularity = 0;
    world::DecorationType type;
    DecorationSubType subtype = DecorationSubType::Flower;
    std::int32_t water_xp = 0;
    std::int32_t water_duration = 0;
    // Optional, so a decoration without event data is told apart by absence and needs no special
    // subtype value.
    std::optional<VOEventDecorationInfo> EventInfo;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        v("popularity", popularity);
        v("type", type);
        v("subtype", subtype);
        v("water_xp", water_xp);
        v("water_duration", water_duration);
        v("event_info", EventInfo);
    }
};

// The price of an extension is a VOPrice and carries its currency, while the sell price is a bare
// number; code that uses the latter has to know the currency from elsewhere.
class VOEnclosureTemplate : public VOParkObjectTemplate, public IConstructionTemplate {
public:
    std::string Type;
    std::int32_t ConstructionTimeSeconds = 0;
    std::int32_t Space = 0;
    std::int32_t DecoSpace = 0;
    std::int32_t DecoSpaceIncrease = 0;
    server::VOPrice ExtensionPrice;
    std::int32_t ExtensionSellPrice = 0;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        v("type", Type);
        v("construction_time", ConstructionTimeSeconds);
        v("space", Space);
        v("deco_space", DecoSpace);
        v("deco_space_increase", DecoSpaceIncrease);
        v("extension_price", ExtensionPrice);
        v("extension_sell_price", ExtensionSellPrice);
    }

    std::int32_t ConstructionTime() const override { return ConstructionTimeSeconds; }
};

class VOEnclosureObjectTemplate : public VOParkObjectTemplate {
public:
    std::string AllowedEnclosureType;
    // Drinking is only the starting value. It stays when no visitor sets the type, so it does not
    // prove that the data named one.
    EnclosureObjectTypes Type = EnclosureObjectTypes::Drinking;
    std::int32_t BonusXPFactor = 0;
    server::VOPrice ChargePrice;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        v("allowed_enclosure_type", AllowedEnclosureType);
        v("Type", Type);
        v("bonus_xp_factor", BonusXPFactor);
        v("charge_price", ChargePrice);
    }
};

class VOEnclosureDecorationTemplate : public VOParkObjectTemplate {
public:
    std::string allowed_enclosure_type;
    std::int32_t popularity = 0;
    std::int32_t needed_space = 0;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        v("allowed_enclosure_type", allowed_enclosure_type);
        v("popularity", popularity);
        v("needed_space", needed_space);
    }
};

class VOGroundTemplate : public VOParkObjectTemplate {
public:
    // Set from the template id by the factory manager when the prototypes arrive.
    std::optional<park::PathGroundType> PathGroundType;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        // Shown to visitors like any other field, so one that writes can replace a material set
        // earlier.
        v("PathGroundType", PathGroundType);
    }
};

class VOEmployeeTemplate : public VOParkObjectTemplate {
public:
    // Gardener is the value a new record starts with, not a sign that the type was given.
    EmployeeType employee_type = EmployeeType::Gardener;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        v("employee_type", employee_type);
    }
};

// A hireable team of employees (the answer of "getEmployeeTeams").
class VOEmployeeTeamTemplate : public VOParkObjectTemplate {
public:
    // One day of contract for the whole team.
    server::VOPrice Price;
    // Employee template ids; one employee per entry, repeats included.
    std::vector<std::string> Employees;
    std::string Icon;

    template <class V> void Visit(V& v) {
        VOParkObjectTemplate::Visit(v);
        // The key names the unit, a day, which the field name Price leaves out.
        v("price_per_day", Price);
        v("employees", Employees);
        v("icon", Icon);
    }
};

} // namespace mirelon::park

namespace mirelon::platform::json {
// These specializations reopen the JSON namespace because a specialization has to be declared in a
// namespace that encloses its primary template. Each must also be visible before code uses
// EnumNames for its enum, which is why they stand in the same header as the enums.
template <> struct EnumNames<park::AnimalFoodType> {
    using E = park::AnimalFoodType;
    static constexpr EnumMember<E> Members[] = {{E::Grass, "Grass"}, {E::Meat, "Meat"},
                                                {E::Fruit, "Fruit"}, {E::Fish, "Fish"},
                                                {E::Grain, "Grain"}, {E::DryFood, "DryFood"}};
};
template <> struct EnumNames<park::DecorationSubType> {
    using E = park::DecorationSubType;
    static constexpr EnumMember<E> Members[] = {
        {E::Flower, "Flower"}, {E::Bush, "Bush"},       {E::Tree, "Tree"},    {E::Event, "Event"},
        {E::Toilet, "Toilet"}, {E::Special, "Special"}, {E::Border, "Border"}};
};
template <> struct EnumNames<park::EnclosureObjectTypes> {
    using E = park::EnclosureObjectTypes;
    static constexpr EnumMember<E> Members[] = {
        {E::Drinking, "Drinking"}, {E::Feeding, "Feeding"}, {E::Toy, "Toy"}, {E::Lair, "Lair"}};
};
template <> struct EnumNames<park::EnclosureType> {
    using E = park::EnclosureType;
    // The text repeats the member's spelling, underscore included: it is "Forest_Steppe", not
    // "ForestSteppe".
    static constexpr EnumMember<E> Members[] = {{E::Grass, "Grass"}, {E::Forest_Steppe, "Forest_Steppe"},
                                                {E::Sand, "Sand"},   {E::Tropical, "Tropical"},
                                                {E::Fire, "Fire"},   {E::Forest, "Forest"},
                                                {E::Ice, "Ice"},     {E::Water, "Water"}};
};
template <> struct EnumNames<park::UpgradeBonusType> {
    using E = park::UpgradeBonusType;
    static constexpr EnumMember<E> Members[] = {{E::Money_Cap, "Money_Cap"}};
};
template <> struct EnumNames<park::PathGroundType> {
    using E = park::PathGroundType;
    // The numbers start at 1 and the table follows the enum, so a value of 0 has no text here.
    static constexpr EnumMember<E> Members[] = {
        {E::Sand, "Sand"},           {E::Gravel, "Gravel"},
        {E::SandStone, "SandStone"}, {E::SandStoneGrey, "SandStoneGrey"},
        {E::Wooden, "Wooden"},       {E::StoneFire, "StoneFire"},
        {E::Moss, "Moss"},           {E::VdayAisleRunner, "VdayAisleRunner"},
        {E::Jurassic, "Jurassic"}};
};
// park::EmployeeType is an alias, so this specializes EnumNames for server::EmployeeType itself. A
// second specialization under the server name would be a redefinition.
template <> struct EnumNames<park::EmployeeType> {
    using E = park::EmployeeType;
    static constexpr EnumMember<E> Members[] = {
        {E::Gardener, "Gardener"}, {E::Garbageman, "Garbageman"}, {E::Zookeeper, "Zookeeper"}};
};
} // namespace mirelon::platform::json
