#pragma once

#include "world/entities/EntityModule.h"

#include <cstdint>
#include <utility>

namespace mirelon::world {
class GameEntity;
class IEnclosureContainerModule;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::park {

class ParkObjectDataProvider;
class VOAnimal;
class VODecoration;
class VOEnclosureDecoration;

// The popularity level a total reaches. The manager's own record is shared by reference with its
// readers and changed in place.
struct VOPopularityLevel {
    // The visitors of the level reached; 0 below the first level.
    std::int32_t CurrentLevel = 0;
    std::int64_t Popularity = 0;
    std::int64_t CurrentLevelPopularity = 0;
    // 0 when there is no next level: readers take a value below 1 as the top reached.
    std::int64_t NextLevelPopularity = 0;
};

// A need module of an enclosure (enclosures area): while one is active the enclosure's contents
// give less popularity.
class IEnclosureNeedState : public virtual world::EntityModule {
public:
    virtual bool NeedActive() const = 0;
};

// The park's popularity: what each object gives, the running total of the own park and the level
// it reaches in the server's level table.
class IPopularityManager {
public:
    virtual ~IPopularityManager() = default;

    // A new record for any total; the manager's state is untouched.
    virtual VOPopularityLevel GetPopularityLevelForValue(std::int64_t value) const = 0;
    // The needed popularity of the first level row with that level; 0 when there is none.
    virtual std::int64_t GetPopularityForLevel(std::int32_t level) const = 0;
    // The full total of a park's enclosures and decorations.
    virtual std::int64_t GetTotalPopularityForInstance(const world::IEntityManager& entities,
                                                       bool ignoreNeed) const = 0;
    // The summed popularity of the enclosure's contents, less while one of its needs is active.
    virtual std::int32_t GetPopularityForEnclosure(const world::IEnclosureContainerModule& enclosure,
                                                   bool ignoreNeed) const = 0;
    // What one object gives: 0 without a popularity value; a thirsty plant gives less unless
    // needs are ignored; an animal more with its level and baby factor.
    virtual std::int32_t GetPopularity(const ParkObjectDataProvider& dataProvider, bool ignoreNeed) const = 0;
    virtual void AddPopularityOfEntity(world::GameEntity& entity) = 0;
    virtual void RemovePopularityForEntity(world::GameEntity& entity) = 0;
    // The enclosure's last unmet need was raised (needActive) or met: its contents lose or regain
    // the share an unmet need takes. The caller has checked that no need of another type is
    // active. Silent: a change caught up on the way back from another park, announcing no new
    // level. A manager without a running total has nothing to correct.
    virtual void CorrectForEnclosureNeed(const world::IEnclosureContainerModule& /*enclosure*/,
                                         bool /*needActive*/, bool /*silent*/) {}
    // Shows the new-visitor popup when the visitors feature is unlocked and the player wants it;
    // a manager without popups shows nothing.
    virtual void ShowNewVisitorNotification() {}
    // Recomputes the current park's total, without any announcement of a new level.
    virtual void SetNewPopularity() = 0;
    // Null before the first computation.
    virtual const VOPopularityLevel* PopularityLevel() const = 0;
    // The "popularity" of the record's template, without level, baby or need factors; 0 for an
    // unknown template (and from a manager that knows no templates).
    virtual std::int32_t GetPopularityForVOAnimal(const VOAnimal& /*animal*/) const { return 0; }
    virtual std::int32_t GetPopularityForVODecoration(const VODecoration& /*decoration*/) const { return 0; }
    virtual std::int32_t
    GetPopularityForVOEnclosureDecoration(const VOEnclosureDecoration& /*decoration*/) const {
        return 0;
    }
};

} // namespace mirelon::park
