#pragma once

#include "world/entities/IEntityManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::park {
class VOPark;
class VOParkTemplate;
} // namespace mirelon::park
namespace mirelon::server {
class IUser;
}

namespace mirelon::ui {

class IAchievementManager;
class ITaskManager;

// The numbers of the statistics window, counted from the live park objects and the services.
struct ParkStatistics {
    std::int32_t ParkLevel = 0;
    std::int32_t PlayerLevel = 0;
    std::int32_t Animals = 0;
    std::int32_t AnimalSpecies = 0;
    std::int32_t AnimalsLevel10 = 0;
    std::int32_t Babys = 0;
    std::int32_t Achievements = 0;
    std::int32_t ParkExtensions = 0;
    std::int32_t EnclosureDecorations = 0;
    std::int32_t Waterplaces = 0;
    std::int32_t Toys = 0;
    std::int32_t Troughs = 0;
    std::int32_t Lairs = 0;
    std::int32_t DoneStoryTasks = 0;
    std::int32_t StoryTaskTemplates = 0;
    std::int32_t DoneChallengeTasks = 0;
    std::int32_t DoneEventTasks = 0;
    std::int32_t Decorations = 0;
    // By decoration sub-type: Flower 0, Bush 1, Tree 2, Event 3, Toilet 4, Special 5, Border 6.
    std::int32_t DecorationsBySubType[7] = {};
};

// What the counting reads; every source may be absent and then counts nothing.
struct ParkStatisticsSources {
    // The own park's entities, whichever park is shown.
    world::EntitySequence OwnEntities;
    // The current park's record and the park templates, for the extensions.
    park::VOPark* CurrentPark = nullptr;
    const std::vector<park::VOParkTemplate>* ParkTemplates = nullptr;
    const server::IUser* User = nullptr;
    const ITaskManager* Tasks = nullptr;
    const IAchievementManager* Achievements = nullptr;
};

ParkStatistics CountParkStatistics(const ParkStatisticsSources& sources);

// Unlocked extensions less the initially unlocked ones of the park template of the park's type,
// never below 0; without such a template the plain number of unlocked extensions.
std::int32_t BoughtParkExtensions(park::VOPark& park, const std::vector<park::VOParkTemplate>* templates);

// Whether the entity carries the stand-in module of this name, which a factory adds where the
// area's maker is absent.
bool HasModuleNamed(const world::GameEntity& entity, const std::string& name);

} // namespace mirelon::ui
