/*
 * Turns JSON condition records into owned VOCondition objects, choosing the concrete class by the
 * type name in the record. One converter, built on first use, holds the table from name to class,
 * and the single-record reader, the list reader, the type listing and the Polymorphic registry at
 * the end all go through it. A type without a class or a record that raises a JsonError is logged
 * and gives a null pointer, so one bad record does not stop the rest of its list. A separate table
 * of expected names is compared with the converter's entries to report which ones have a class.
 */
#include "tasks/conditions/ConditionReader.h"

#include "kernel/values/json/EpochTimeJson.h"
#include "platform/core/Log.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "tasks/conditions/AnimalConditions.h"
#include "tasks/conditions/ContentConditions.h"
#include "tasks/conditions/EnclosureConditions.h"
#include "tasks/conditions/FurtherConditions.h"
#include "tasks/conditions/GoalConditions.h"
#include "tasks/conditions/PlayerConditions.h"
#include "tasks/conditions/StatisticConditions.h"
#include "tasks/conditions/StoryConditions.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {
namespace {

// Every type the server's task, trigger and achievement records name.
constexpr std::array<std::string_view, 63> AllTypeNames = {"AllEmployeesDaysHiredCondition",
                                                           "MoneyCollectedFromStoreCondition",
                                                           "ParkExtendedCondition",
                                                           "PetAnimalCondition",
                                                           "PetAnimalTimeCondition",
                                                           "PhotosSharedCondition",
                                                           "PlantsWateredCondition",
                                                           "ProductCompletedCondition",
                                                           "UpgradeBuildingTypeFinishedCondition",
                                                           "UpgradesStartedCondition",
                                                           "WasteCollectedCondition",
                                                           "AnimalBuiltCondition",
                                                           "EnclosureBuiltCondition",
                                                           "VisitorCountCondition",
                                                           "ReachedLevelCondition",
                                                           "LevelPercentReachedCondition",
                                                           "NotEnoughMoneyCondition",
                                                           "PinClickedCondition",
                                                           "XpCollectedCondition",
                                                           "PmaLevelReachedCondition",
                                                           "PortalAccountConnectedCondition",
                                                           "ProfilePictureChangedCondition",
                                                           "FeatureUnlockedCondition",
                                                           "EventActiveCondition",
                                                           "TaskFinishedCondition",
                                                           "TaskFailedCondition",
                                                           "EventRewardBoughtCondition",
                                                           "AchievementLevelCompletedCondition",
                                                           "CutsceneFinishedCondition",
                                                           "DateCondition",
                                                           "DialogueFinishedCondition",
                                                           "FirstGameStartCondition",
                                                           "AnimalSpeciesBredCondition",
                                                           "BeInParkCondition",
                                                           "EmployeesInParkCondition",
                                                           "FriendsInListCondition",
                                                           "FriendsInvitedCondition",
                                                           "GuildJoinedCondition",
                                                           "AnimalDefrostedCondition",
                                                           "AnimalNeedFulfilledCondition",
                                                           "AnimalsBredCondition",
                                                           "AnimalsFreedCondition",
                                                           "BoosterOpenedCondition",
                                                           "CollectCashCondition",
                                                           "CollectXpPinsCondition",
                                                           "ConstructionFinishedCondition",
                                                           "DaysPlayedCondition",
                                                           "EnclosureConcernCondition",
                                                           "EnclosureExtendedCondition",
                                                           "FriendsHelpedCondition",
                                                           "GuildContestCardsDonatedCondition",
                                                           "ItemSoldCondition",
                                                           "BuildingBuiltCondition",
                                                           "DecorationBuiltCondition",
                                                           "EnclosureDecoBuiltCondition",
                                                           "EnclosureObjectBuiltCondition",
                                                           "EntityBuiltCondition",
                                                           "GroundBuiltCondition",
                                                           "AnimalInParkCondition",
                                                           "AnimalSpeciesInParkCondition",
                                                           "EntityInParkCondition",
                                                           "DecorationVarietyInParkCondition",
                                                           "EnclosureObjectVarietyInParkCondition"};

} // namespace

// Fills the name table once, during construction; the functions below only get the converter as
// const, so nothing is added later through them. A new condition type needs its header included
// here, an Add call in this chain, and a line in AllTypeNames with the array size raised by one.
// Too many names for the size do not compile, but a size raised without a name leaves an empty
// entry at the end, which ConditionTypeNames would list as a nameless type.
IConditionConverter::IConditionConverter() : JsonCreationConverter("VOCondition") {
    // The string is the key that is matched and the template argument is the class that is made.
    // The compiler does not compare the two, so a misspelt string still builds and shows up only
    // at run time, as an unknown type. The order here differs from AllTypeNames, which does no
    // harm because the two are compared by name and not by position.
    Add<AllEmployeesDaysHiredCondition>("AllEmployeesDaysHiredCondition")
        .Add<MoneyCollectedFromStoreCondition>("MoneyCollectedFromStoreCondition")
        .Add<ParkExtendedCondition>("ParkExtendedCondition")
        .Add<PetAnimalCondition>("PetAnimalCondition")
        .Add<PetAnimalTimeCondition>("PetAnimalTimeCondition")
        .Add<PhotosSharedCondition>("PhotosSharedCondition")
        .Add<PlantsWateredCondition>("PlantsWateredCondition")
        .Add<ProductCompletedCondition>("ProductCompletedCondition")
        .Add<UpgradeBuildingTypeFinishedCondition>("UpgradeBuildingTypeFinishedCondition")
        .Add<UpgradesStartedCondition>("UpgradesStartedCondition")
        .Add<WasteCollectedCondition>("WasteCollectedCondition")
        .Add<AnimalDefrostedCondition>("AnimalDefrostedCondition")
        .Add<AnimalInParkCondition>("AnimalInParkCondition")
        .Add<AnimalNeedFulfilledCondition>("AnimalNeedFulfilledCondition")
        .Add<AnimalsBredCondition>("AnimalsBredCondition")
        .Add<AnimalsFreedCondition>("AnimalsFreedCondition")
        .Add<AnimalSpeciesBredCondition>("AnimalSpeciesBredCondition")
        .Add<AnimalSpeciesInParkCondition>("AnimalSpeciesInParkCondition")
        .Add<BeInParkCondition>("BeInParkCondition")
        .Add<BoosterOpenedCondition>("BoosterOpenedCondition")
        .Add<BuildingBuiltCondition>("BuildingBuiltCondition")
        .Add<CollectCashCondition>("CollectCashCondition")
        .Add<CollectXpPinsCondition>("CollectXpPinsCondition")
        .Add<ReachedLevelCondition>("ReachedLevelCondition")
        .Add<LevelPercentReachedCondition>("LevelPercentReachedCondition")
        .Add<XpCollectedCondition>("XpCollectedCondition")
        .Add<NotEnoughMoneyCondition>("NotEnoughMoneyCondition")
        .Add<PinClickedCondition>("PinClickedCondition")
        .Add<PortalAccountConnectedCondition>("PortalAccountConnectedCondition")
        .Add<ProfilePictureChangedCondition>("ProfilePictureChangedCondition")
        .Add<FeatureUnlockedCondition>("FeatureUnlockedCondition")
        .Add<AnimalBuiltCondition>("AnimalBuiltCondition")
        .Add<EnclosureBuiltCondition>("EnclosureBuiltCondition")
        .Add<ConstructionFinishedCondition>("ConstructionFinishedCondition")
        .Add<DecorationBuiltCondition>("DecorationBuiltCondition")
        .Add<EntityBuiltCondition>("EntityBuiltCondition")
        .Add<GroundBuiltCondition>("GroundBuiltCondition")
        .Add<EntityInParkCondition>("EntityInParkCondition")
        .Add<DecorationVarietyInParkCondition>("DecorationVarietyInParkCondition")
        .Add<CutsceneFinishedCondition>("CutsceneFinishedCondition")
        .Add<DateCondition>("DateCondition")
        .Add<DaysPlayedCondition>("DaysPlayedCondition")
        .Add<DialogueFinishedCondition>("DialogueFinishedCondition")
        .Add<EmployeesInParkCondition>("EmployeesInParkCondition")
        .Add<FirstGameStartCondition>("FirstGameStartCondition")
        .Add<FriendsHelpedCondition>("FriendsHelpedCondition")
        .Add<FriendsInListCondition>("FriendsInListCondition")
        .Add<FriendsInvitedCondition>("FriendsInvitedCondition")
        .Add<GuildContestCardsDonatedCondition>("GuildContestCardsDonatedCondition")
        .Add<GuildJoinedCondition>("GuildJoinedCondition")
        .Add<ItemSoldCondition>("ItemSoldCondition")
        .Add<VisitorCountCondition>("VisitorCountCondition")
        .Add<PmaLevelReachedCondition>("PmaLevelReachedCondition")
        .Add<EnclosureConcernCondition>("EnclosureConcernCondition")
        .Add<EnclosureDecoBuiltCondition>("EnclosureDecoBuiltCondition")
        .Add<EnclosureExtendedCondition>("EnclosureExtendedCondition")
        .Add<EnclosureObjectBuiltCondition>("EnclosureObjectBuiltCondition")
        .Add<EnclosureObjectVarietyInParkCondition>("EnclosureObjectVarietyInParkCondition")
        .Add<EventActiveCondition>("EventActiveCondition")
        .Add<EventRewardBoughtCondition>("EventRewardBoughtCondition")
        .Add<AchievementLevelCompletedCondition>("AchievementLevelCompletedCondition")
        .Add<TaskFinishedCondition>("TaskFinishedCondition")
        .Add<TaskFailedCondition>("TaskFailedCondition");
}

// Wraps the base class's creation to add a log line when no object comes back. The caller owns the
// result and has to test it for null.
std::unique_ptr<VOCondition> IConditionConverter::Create(std::string_view type,
                                                         const platform::json::ObjectSource& jObject) const {
    // The call is qualified with the base class name so that it runs the base's version; a plain
    // Create with these arguments would call this same function again without end.
    if (auto made = JsonCreationConverter::Create(type, jObject)) {
        return made;
    }
    // The view is copied into a std::string because a string literal and a string_view cannot be
    // joined with + directly.
    platform::EngineLog::Error("no condition found for type " + std::string(type));
    return nullptr;
}

// Gives every reader the same converter. It is a function-local static, so it is built at the
// first call, and the language guarantees that this happens once even when several threads arrive
// together. Code that runs during the start-up of other globals can therefore call it too, which a
// plain global in this file would not ensure.
const IConditionConverter& ConditionConverter() {
    static const IConditionConverter converter;
    return converter;
}

// Reads one record and hands ownership to the caller. A JsonError ends here as a log line and a
// null result, so callers see a failed read as null rather than as an exception.
std::unique_ptr<VOCondition> ReadCondition(const nlohmann::json& record) {
    try {
        // The converter is fetched inside the try block, so its first-time construction is covered
        // by the same handler as the reading.
        return ConditionConverter().ReadJson(record);
    } catch (const platform::json::JsonError& e) {
        // Only JsonError and types derived from it are caught; any other exception, such as a
        // failed allocation, passes on to the caller.
        platform::EngineLog::Error(std::string("condition record not read: ") + e.what());
        return nullptr;
    }
}

// Reads a list and keeps its order, with one result per record. A failed record leaves a null in
// its place instead of being dropped: if the second of three records cannot be read, the result
// has size 3 with null at index 1. Positions therefore still match the input, and callers must
// check each element before using it.
std::vector<std::unique_ptr<VOCondition>> ReadConditions(const nlohmann::json& records) {
    std::vector<std::unique_ptr<VOCondition>> conditions;
    // A JSON null or a single object counts as "not a list" too, so both are logged and give an
    // empty result. An empty array also gives an empty result, but without the log line, so the
    // return value alone does not tell the two cases apart.
    if (!records.is_array()) {
        platform::EngineLog::Error("condition list not read: not a list");
        return conditions;
    }
    // The final size is known because each record adds exactly one element, null or not, so the
    // vector does not have to grow during the loop.
    conditions.reserve(records.size());
    // Taken by reference because copying a JSON value would copy everything nested in it.
    for (const auto& record : records) {
        conditions.push_back(ReadCondition(record));
    }
    return conditions;
}

// Pairs every name in AllTypeNames with whether the converter has a class for it, in the order of
// that table. The check runs in one direction only: a class registered under a name that is not in
// AllTypeNames does not appear in the result.
std::vector<ConditionTypeName> ConditionTypeNames() {
    std::vector<ConditionTypeName> names;
    const auto& entries = ConditionConverter().Entries();
    for (std::string_view name : AllTypeNames) {
        // The names must match exactly, including case. Each lookup scans the entries from the
        // start, up to 63 names against 63 entries, so the whole list costs at most a few thousand
        // comparisons; keep that in mind before calling it often.
        const bool registered = std::any_of(entries.begin(), entries.end(),
                                            [&](const auto& entry) { return entry.name == name; });
        names.push_back({name, registered});
    }
    return names;
}

} // namespace mirelon::tasks

// Gives the generic JSON code the type table for VOCondition, so a field that holds a condition is
// resolved with the same names as ReadCondition. As a member of a template from another namespace
// it is defined out here, after mirelon::tasks is closed, with its full name.
const mirelon::platform::json::TypeRegistry<mirelon::tasks::VOCondition>&
mirelon::platform::json::Polymorphic<mirelon::tasks::VOCondition>::Registry() {
    // The reference stays valid after the call because the converter is a static object and not a
    // local copy.
    return mirelon::tasks::ConditionConverter();
}
