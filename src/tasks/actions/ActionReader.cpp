/*
 * Turns JSON action records into action objects by looking up the record's "type" in one shared
 * converter. A record first has its shape checked, then goes to the converter, which picks the
 * registered class or falls back to an UnknownAction. Failures end here as log lines: a single
 * read reports them as null, a list read as a placeholder. The same converter also answers for the
 * generic polymorphic JSON code and for the report of known type names, so all three see one set
 * of registrations.
 */
#include "tasks/actions/ActionReader.h"

#include "kernel/values/json/EpochTimeJson.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "tasks/actions/EffectActions.h"
#include "tasks/actions/FlowActions.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/ItemGrantActions.h"
#include "tasks/actions/UnlockActions.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {
namespace {

// Every type the server's records name.
constexpr std::array<std::string_view, 32> AllTypeNames = {"GrantBalanceAction",
                                                           "GrantXpAction",
                                                           "GrantPmaXpAction",
                                                           "GrantReferrerRewardAction",
                                                           "AddProductAction",
                                                           "AddRandomProductOfCategoryAction",
                                                           "AddAnimalBabyAction",
                                                           "AddFrozenAnimalAction",
                                                           "AddBoosterAction",
                                                           "UnlockParkAction",
                                                           "UnlockParkExtensionAction",
                                                           "UnlockProductAction",
                                                           "UnlockProductCollectionAction",
                                                           "UnlockFeatureAction",
                                                           "LockFeatureAction",
                                                           "CreateTaskAction",
                                                           "CreateTaskAndAcceptAction",
                                                           "EndPmaQuestAction",
                                                           "PlayDialogueAction",
                                                           "StartCutsceneAction",
                                                           "MoveCameraAction",
                                                           "ZoomCameraAction",
                                                           "ShowHelpNotificationAction",
                                                           "TutorialFinishedAction",
                                                           "OpenPiggyBankAction",
                                                           "ActivateNeedAction",
                                                           "ChangeToBabyAction",
                                                           "IncreaseZooLevelAction",
                                                           "IncreaseMaxMembersAction",
                                                           "StartGuildEventAction",
                                                           "UnlockStickersAction",
                                                           "VOGuildAction"};

} // namespace

// Binds each record type name to the class built for it. The string must match the record's "type"
// exactly, or the record ends as an UnknownAction. A new action class needs its line here, and its
// name in AllTypeNames as well, since ActionTypeNames walks that array and would not report a name
// registered here alone.
IActionConverter::IActionConverter() : JsonCreationConverter("VOAction") {
    Add<GrantBalanceAction>("GrantBalanceAction")
        .Add<GrantXpAction>("GrantXpAction")
        .Add<GrantPmaXpAction>("GrantPmaXpAction")
        .Add<GrantReferrerRewardAction>("GrantReferrerRewardAction")
        .Add<AddProductAction>("AddProductAction")
        .Add<AddRandomProductOfCategoryAction>("AddRandomProductOfCategoryAction")
        .Add<AddAnimalBabyAction>("AddAnimalBabyAction")
        .Add<AddFrozenAnimalAction>("AddFrozenAnimalAction")
        .Add<AddBoosterAction>("AddBoosterAction")
        .Add<UnlockParkAction>("UnlockParkAction")
        .Add<UnlockParkExtensionAction>("UnlockParkExtensionAction")
        .Add<UnlockProductAction>("UnlockProductAction")
        .Add<UnlockProductCollectionAction>("UnlockProductCollectionAction")
        .Add<UnlockFeatureAction>("UnlockFeatureAction")
        .Add<LockFeatureAction>("LockFeatureAction")
        .Add<CreateTaskAction>("CreateTaskAction")
        .Add<CreateTaskAndAcceptAction>("CreateTaskAndAcceptAction")
        .Add<EndPmaQuestAction>("EndPmaQuestAction")
        .Add<PlayDialogueAction>("PlayDialogueAction")
        .Add<StartCutsceneAction>("StartCutsceneAction")
        .Add<MoveCameraAction>("MoveCameraAction")
        .Add<ZoomCameraAction>("ZoomCameraAction")
        .Add<ShowHelpNotificationAction>("ShowHelpNotificationAction")
        .Add<TutorialFinishedAction>("TutorialFinishedAction")
        .Add<OpenPiggyBankAction>("OpenPiggyBankAction")
        .Add<ActivateNeedAction>("ActivateNeedAction")
        .Add<ChangeToBabyAction>("ChangeToBabyAction")
        .Add<IncreaseZooLevelAction>("IncreaseZooLevelAction")
        .Add<IncreaseMaxMembersAction>("IncreaseMaxMembersAction")
        .Add<StartGuildEventAction>("StartGuildEventAction")
        .Add<UnlockStickersAction>("UnlockStickersAction")
        .Add<VOGuildAction>("VOGuildAction");
}

// Tries the registered classes first and treats null from the base as "no such type". The fallback
// keeps the type string, so the action still knows which name the record carried, and this
// override itself never returns null. An unknown type is therefore a warning and a harmless entry,
// not a failed read.
std::unique_ptr<VOAction> IActionConverter::Create(std::string_view type,
                                                   const platform::json::ObjectSource& jObject) const {
    if (auto made = JsonCreationConverter::Create(type, jObject)) {
        return made;
    }
    platform::EngineLog::Warning("no action found for type " + std::string(type));
    return std::make_unique<UnknownAction>(std::string(type));
}

const IActionConverter& ActionConverter() {
    // Built on the first call and kept for the rest of the program. Being local to the function,
    // it is ready even when another static initialiser asks for it, and its construction runs once
    // even with several threads calling.
    static const IActionConverter converter;
    return converter;
}

// Null has two sources: a record that fails the shape check, and a JsonError thrown while the
// record is converted. A well-formed record of an unknown type is neither; it comes back as an
// UnknownAction. Callers must test for null before using the result.
std::unique_ptr<VOAction> ReadAction(const nlohmann::json& record) {
    // The order of the tests matters: indexing a const JSON value is only valid for an object that
    // holds the key, so both facts are settled before record["type"] is touched.
    if (!record.is_object() || !record.contains("type") || !record["type"].is_string()) {
        platform::EngineLog::Error("action record not read: no \"type\" in " +
                                   platform::LogExcerpt(record.dump()));
        return nullptr;
    }
    try {
        // Only JsonError is handled here; an exception of another kind passes on to the caller.
        return ActionConverter().ReadJson(record);
    } catch (const platform::json::JsonError& e) {
        platform::EngineLog::Error(std::string("action record not read: ") + e.what());
        return nullptr;
    }
}

// The result lines up with the input by index. Three records with an unreadable second one give
// three actions, the second being an UnknownAction without a type name, so code that pairs actions
// with records by position keeps working. A value that is not a list gives an empty result, as an
// empty list does, but with an error in the log.
std::vector<std::unique_ptr<VOAction>> ReadActions(const nlohmann::json& records) {
    std::vector<std::unique_ptr<VOAction>> actions;
    if (!records.is_array()) {
        platform::EngineLog::Error("action list not read: not a list");
        return actions;
    }
    actions.reserve(records.size());
    for (const auto& record : records) {
        auto action = ReadAction(record);
        // An unreadable record still holds its place, as a record of no known type would.
        actions.push_back(action ? std::move(action) : std::make_unique<UnknownAction>());
    }
    return actions;
}

// Reports the names in the order of AllTypeNames, not in that of registration. The names are views
// of string literals, so they stay valid after the returned vector is gone.
std::vector<ActionTypeName> ActionTypeNames() {
    std::vector<ActionTypeName> names;
    const auto& entries = ActionConverter().Entries();
    for (std::string_view name : AllTypeNames) {
        // A linear search through the registrations for each name; an entry counts only when its
        // name is equal in full, upper and lower case included.
        const bool registered = std::any_of(entries.begin(), entries.end(),
                                            [&](const auto& entry) { return entry.name == name; });
        names.push_back({name, registered});
    }
    return names;
}

} // namespace mirelon::tasks

// Lets generic JSON code that meets a VOAction use the same converter as ReadAction, including its
// UnknownAction fallback in Create. It does not go through ReadAction, so that function's shape
// check and its catch of JsonError do not apply on this path.
const mirelon::platform::json::TypeRegistry<mirelon::tasks::VOAction>&
mirelon::platform::json::Polymorphic<mirelon::tasks::VOAction>::Registry() {
    return mirelon::tasks::ActionConverter();
}
