#pragma once

#include "park/records/EmployeeRecords.h"
#include "park/records/SeamRecords.h"
#include "server/seams/IEmployeeManager.h"

#include <cstdint>
#include <vector>

namespace mirelon::park {

class VODecoration;

EmployeeWorkType WorkTypeOfNeed(AnimalNeedType need);

// An employee of the own park that is not expired, with the kind of work its template gives it.
struct OfflineWorker {
    server::EmployeeType Type = server::EmployeeType::Gardener;
    VOEmployee* Employee = nullptr;
};

// A plant decoration of the own park: its record and its template's watering values.
struct OfflinePlant {
    VODecoration* Record = nullptr;
    std::int32_t WaterDuration = 0; // seconds
    std::int32_t WaterXp = 0;
};

// A waste bin of a building.
class IOfflineWasteBin {
public:
    virtual ~IOfflineWasteBin() = default;
    virtual std::int32_t CurrentWaste() const = 0;
    virtual void CurrentWaste(std::int32_t value) = 0;
    virtual std::int32_t WasteCap() const = 0;
};

// An enclosure's need module of one need type.
class IOfflineNeed {
public:
    virtual ~IOfflineNeed() = default;
    virtual bool HasNeed() const = 0;
    // Satisfies the need for the enclosure's first animal.
    virtual void ResetNeed() = 0;
};

// A need-serving object inside an enclosure (trough, toy).
class IOfflineNeedObject {
public:
    virtual ~IOfflineNeedObject() = default;
    virtual void ReCharge() = 0;
    virtual std::int32_t CalculateXp(std::int32_t xp) = 0;
    // XP the object has stored.
    virtual std::int32_t Xp() const = 0;
    virtual void Xp(std::int32_t value) = 0;
};

class IOfflineEnclosure {
public:
    virtual ~IOfflineEnclosure() = default;
    virtual std::int32_t AnimalCount() const = 0;
    // The needs of the first animal's template, in template order.
    virtual std::vector<AnimalNeedInfo> FirstAnimalNeeds() const = 0;
    // The enclosure's first need module of the type; null when it has none.
    virtual IOfflineNeed* NeedModule(AnimalNeedType type) = 0;
    // The first need object of the type among the enclosure's contents; null when none.
    virtual IOfflineNeedObject* NeedObject(AnimalNeedType type) = 0;
};

// The own park as the offline catch-up sees it, each list in the entity manager's order.
class IOfflineWorkplace {
public:
    virtual ~IOfflineWorkplace() = default;
    // The employees of every team of the own park record, in team order.
    virtual std::vector<OfflineWorker> Staff() = 0;
    // The waste bins of the current instance's buildings.
    virtual std::vector<IOfflineWasteBin*> WasteBins() = 0;
    virtual std::vector<OfflinePlant> Plants() = 0;
    virtual std::vector<IOfflineEnclosure*> Enclosures() = 0;
};

// The employee service's side of the catch-up.
class IOfflineEmployees {
public:
    virtual ~IOfflineEmployees() = default;
    virtual void CalcRequiredGarbagemenCount(std::int32_t& requiredWastebinWorkers,
                                             std::int32_t& requiredWasteWorkers,
                                             std::int32_t visitorCount) = 0;
    virtual std::int32_t CalcRequiredGardenersCount() = 0;
    virtual std::int32_t CalcRequiredZookeepersCount() = 0;
    virtual void UpdateWorkLog(VOEmployee& employee, EmployeeWorkType type, std::int32_t collectedXp,
                               std::int32_t amount) = 0;
};

} // namespace mirelon::park
