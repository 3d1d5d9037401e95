#include "ui/account/ParkStatistics.h"

#include "park/decorations/DecorationDataProvider.h"
#include "park/factories/PendingDataProvider.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkTemplate.h"
#include "server/account/IUser.h"
#include "ui/account/AccountSeams.h"
#include "world/entities/GameEntity.h"
#include "world/factories/PendingModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <set>
#include <string>

namespace mirelon::ui {

bool HasModuleNamed(const world::GameEntity& entity, const std::string& name) {
    for (const auto* pending : entity.GetModules<world::IPendingModule>()) {
        if (pending->Name() == name) {
            return true;
        }
    }
    return false;
}

std::int32_t BoughtParkExtensions(park::VOPark& park, const std::vector<park::VOParkTemplate>* templates) {
    const auto unlocked = static_cast<std::int32_t>(park.UnlockedExtensions().size());
    if (templates == nullptr) {
        return unlocked;
    }
    // The first template of the park's type decides. With 7 unlocked extensions, 2 of them
    // unlocked from the start, the result is 5; with 1 unlocked and 2 initial ones the difference
    // of -1 becomes 0.
    const auto templ = std::find_if(templates->begin(), templates->end(),
                                    [&](const park::VOParkTemplate& t) { return t.Type() == park.ParkType; });
    if (templ == templates->end()) {
        return unlocked;
    }
    const auto initial = static_cast<std::int32_t>(
        std::count_if(templ->ExtensionTemplates().begin(), templ->ExtensionTemplates().end(),
                      [](const park::VOParkExtension& e) { return e.InitiallyUnlocked(); }));
    return std::max(unlocked - initial, 0);
}

namespace {

// Adds one entity to the counters. The checks are independent of each other, so an entity with
// several matching modules counts in several groups. Without a ParkObjectDataProvider it counts in
// none, and the animal branch relies on that check when it uses the provider.
void CountEntity(const world::GameEntity& entity, ParkStatistics& stats, std::set<std::string>& species) {
    if (entity.GetModule<park::ParkObjectDataProvider>() == nullptr) {
        return;
    }
    // Both the enclosures area's animal provider and the park's stand-in are render sources.
    if (const auto* animal = entity.GetModule<park::IAnimalRenderSource>()) {
        const auto* provider = entity.GetModule<park::ParkObjectDataProvider>();
        ++stats.Animals;
        // The set drops repeats: three animals with two different template ids give 3 animals and
        // 2 species.
        species.insert(provider->Template().Id);
        // The level exists only on animal records, so the record's type is tested first. Level 9
        // is left out, level 10 and above count.
        if (const auto* record = dynamic_cast<const park::VOAnimal*>(&provider->Data());
            record != nullptr && record->Level > 9) {
            ++stats.AnimalsLevel10;
        }
        if (animal->IsBaby()) {
            ++stats.Babys;
        }
    }
    // The park's own enclosure decorations still carry the stand-in provider of that name.
    if (entity.GetModule<park::EnclosureDecorationDataProvider>() != nullptr ||
        HasModuleNamed(entity, "EnclosureDecorationDataProvider")) {
        ++stats.EnclosureDecorations;
    }
    // An object's kind is its provider's; while the provider is the stand-in, its pending module's.
    const auto* object = entity.GetModule<world::IEnclosureObjectDataProvider>();
    // An empty kind alone does not open the fallback. The module names below are consulted only
    // when there is no provider at all; an existing provider of another kind rules them out.
    const std::string kind = object != nullptr ? object->EnclosureObjectType() : std::string();
    if (kind == "Drinking" || (object == nullptr && HasModuleNamed(entity, "EnclosureObjectCareModule"))) {
        ++stats.Waterplaces;
    }
    if (kind == "Toy" || (object == nullptr && HasModuleNamed(entity, "EnclosureObjectPlayModule"))) {
        ++stats.Toys;
    }
    if (kind == "Feeding" || (object == nullptr && HasModuleNamed(entity, "EnclosureObjectFoodModule"))) {
        ++stats.Troughs;
    }
    // Lairs have a second fallback, the lair module interface, besides the module name.
    if (kind == "Lair" ||
        (object == nullptr && (entity.GetModule<world::IEnclosureObjectLairModule>() != nullptr ||
                               HasModuleNamed(entity, "EnclosureObjectLairModule")))) {
        ++stats.Lairs;
    }
    if (const auto* decoration = entity.GetModule<park::DecorationDataProvider>()) {
        ++stats.Decorations;
        // The unsigned conversion lets one comparison guard both ends of the array, as a negative
        // value becomes a huge one. Sub-type 6 goes to the last slot; 7 counts in the total only.
        const auto subType = static_cast<std::size_t>(decoration->Template().subtype);
        if (subType < std::size(stats.DecorationsBySubType)) {
            ++stats.DecorationsBySubType[subType];
        }
    }
}

} // namespace

ParkStatistics CountParkStatistics(const ParkStatisticsSources& sources) {
    ParkStatistics stats;
    if (sources.User != nullptr) {
        stats.ParkLevel = sources.User->ParkLevel();
        stats.PlayerLevel = sources.User->CurrentLevel();
    }
    std::set<std::string> species;
    for (const world::GameEntityPtr& entity : sources.OwnEntities) {
        // Null entries in the sequence are skipped.
        if (entity != nullptr) {
            CountEntity(*entity, stats, species);
        }
    }
    stats.AnimalSpecies = static_cast<std::int32_t>(species.size());
    if (sources.Achievements != nullptr) {
        stats.Achievements = sources.Achievements->FinishedAchievementLevelCount();
    }
    if (sources.CurrentPark != nullptr) {
        stats.ParkExtensions = BoughtParkExtensions(*sources.CurrentPark, sources.ParkTemplates);
    }
    if (sources.Tasks != nullptr) {
        for (const RedeemedTaskInfo& task : sources.Tasks->GetRedeemedTasks()) {
            // Story tasks must be in the Redeemed state to count, whereas challenge and event
            // tasks count in whatever state they are listed. Other types, such as ParkLevel, are
            // passed over.
            if (task.Type == TaskType::Task && task.State == server::TaskState::Redeemed) {
                ++stats.DoneStoryTasks;
            } else if (task.Type == TaskType::Challenge) {
                ++stats.DoneChallengeTasks;
            } else if (task.Type == TaskType::Event) {
                ++stats.DoneEventTasks;
            }
        }
        for (const TaskTemplateInfo& templ : sources.Tasks->TaskTemplates()) {
            // Counts all story templates, done or not, so it can serve as the total beside
            // DoneStoryTasks.
            stats.StoryTaskTemplates += templ.Type == TaskType::Task ? 1 : 0;
        }
    }
    return stats;
}

} // namespace mirelon::ui
