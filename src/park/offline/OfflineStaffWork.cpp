/*
 * Replays the work a park's staff would have done during an absence, using one snapshot of the
 * employees taken at construction. Each job picks the workers of its kind, turns their number into
 * a quota of bins, plants or enclosures through Share, changes those objects in place and books
 * the XP in the work logs. Waste enters GarbageMen as whole items, passes the bins first and comes
 * out in hundredths. Gardeners and Zookeepers use the length of the absence to count how often a
 * watering or a need fell due.
 */
#include "park/offline/OfflineStaffWork.h"

#include "kernel/values/EpochTime.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace mirelon::park {

namespace {

// Products of waste amounts and percentages can pass 2^31 for a big park after a day away.
std::int32_t Clamped(std::int64_t value) {
    // Saturates at the limits instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

const char* NeedName(AnimalNeedType type) {
    switch (type) {
    case AnimalNeedType::Care:
        return "Care";
    case AnimalNeedType::Food:
        return "Food";
    case AnimalNeedType::Play:
        return "Play";
    }
    // A value outside the three cases still needs a printable text, because the result is appended
    // to a std::string and a null pointer would be undefined there.
    return "unknown";
}

} // namespace

EmployeeWorkType WorkTypeOfNeed(AnimalNeedType need) {
    switch (need) {
    case AnimalNeedType::Care:
        return EmployeeWorkType::SatisfyNeedCare;
    case AnimalNeedType::Food:
        return EmployeeWorkType::SatisfyNeedFood;
    case AnimalNeedType::Play:
        return EmployeeWorkType::SatisfyNeedPlay;
    }
    return EmployeeWorkType::Unknown;
}

// Park, employees and clock are held by reference and must outlive this object. The staff list is
// read once, so the jobs all work with the same employees.
OfflineStaffWork::OfflineStaffWork(IOfflineWorkplace& park, IOfflineEmployees& employees,
                                   const kernel::DateUtils& clock, std::int32_t absentSeconds,
                                   std::int32_t visitorCount, std::int32_t xpPerCollectedWaste)
    : _park(park), _employees(employees), _clock(clock), _absentSeconds(absentSeconds),
      _visitorCount(visitorCount), _xpPerCollectedWaste(xpPerCollectedWaste), _staff(park.Staff()) {}

std::int32_t OfflineStaffWork::Share(std::int32_t workers, std::int32_t required, std::int32_t objects) {
    // This test also keeps a requirement of 0 out of the division below, since worker counts are
    // not negative.
    if (workers >= required) {
        return objects;
    }
    // Rounds down twice: 2 workers of 3 needed give 66 %, and 66 % of 10 objects is 6. The cast on
    // the first operand makes the whole product 64-bit.
    return Clamped(static_cast<std::int64_t>(workers) * 100 / required * objects / 100);
}

std::vector<OfflineWorker> OfflineStaffWork::WorkersOf(EmployeeType type) const {
    std::vector<OfflineWorker> workers;
    for (const OfflineWorker& worker : _staff) {
        // Entries without an employee record are dropped here, so callers can dereference Employee
        // unchecked and their worker counts leave such entries out.
        if (worker.Type == type && worker.Employee != nullptr) {
            workers.push_back(worker);
        }
    }
    return workers;
}

std::int32_t OfflineStaffWork::Occurrences(std::int32_t durationSeconds) const {
    // A duration of 0 or less would divide by zero; such a need counts once.
    if (durationSeconds <= 0) {
        return 1;
    }
    const float times = std::floor(static_cast<float>(_absentSeconds) / static_cast<float>(durationSeconds));
    // Partial periods do not count: 10000 s away with a duration of 3600 s gives 2. An absence
    // shorter than one duration still counts once.
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(times));
}

void OfflineStaffWork::DistributeXp(const std::vector<OfflineWorker>& workers, std::int32_t xp,
                                    std::int32_t workCount, EmployeeWorkType type) {
    if (workers.empty()) {
        return;
    }
    const auto w = static_cast<std::int32_t>(workers.size());
    // With no more units of work than workers nothing is split: the first worker is credited with
    // all of it. A work count of 0 also ends here.
    if (w >= workCount) {
        _employees.UpdateWorkLog(*workers.front().Employee, type, xp, workCount);
        return;
    }
    const std::int32_t per = xp / w;
    const std::int32_t each = workCount / w;
    if (per >= 1) {
        for (const OfflineWorker& worker : workers) {
            _employees.UpdateWorkLog(*worker.Employee, type, per, each);
        }
    }
    // Carries what the integer divisions left over: 100 XP and 10 units among 3 workers give each
    // 33 XP and 3 units, and the first worker gets a further entry of 1 XP and 1 unit.
    if (xp - per * w > 0) {
        _employees.UpdateWorkLog(*workers.front().Employee, type, xp - per * w, workCount - each * w);
    }
}

std::int32_t OfflineStaffWork::GarbageMen(std::int32_t waste) {
    const std::vector<OfflineWorker> garbageMen = WorkersOf(EmployeeType::Garbageman);
    const auto n = static_cast<std::int32_t>(garbageMen.size());
    // Waste still piles up in the bins when nobody works, so they are handled before leaving; the
    // collecting step is skipped.
    if (n == 0) {
        return WasteBins(garbageMen, 0, waste);
    }
    std::int32_t requiredWastebinWorkers = 0;
    std::int32_t requiredWasteWorkers = 0;
    _employees.CalcRequiredGarbagemenCount(requiredWastebinWorkers, requiredWasteWorkers, _visitorCount);
    // Bins come first: only what they could not take is left to collect. From here on waste is in
    // hundredths.
    waste = WasteBins(garbageMen, requiredWastebinWorkers, waste);
    const std::int64_t pct =
        n >= requiredWasteWorkers ? 100 : static_cast<std::int64_t>(n) * 100 / requiredWasteWorkers;
    const std::int64_t p = static_cast<std::int64_t>(waste) * pct;
    // With 1 of 3 workers pct is 33, so of 250 hundredths 82 are collected (8250 less its
    // remainder of 50, divided by 100) and 168 stay.
    const auto collected = Clamped((p - p % 100) / 100);
    waste -= collected;
    if (collected >= 1) {
        // XP is paid for whole items only: 250 hundredths collected count as 2.
        DistributeXp(garbageMen, Clamped(static_cast<std::int64_t>(collected / 100) * _xpPerCollectedWaste),
                     collected, EmployeeWorkType::Waste);
    }
    return waste;
}

std::int32_t OfflineStaffWork::WasteBins(const std::vector<OfflineWorker>& workers,
                                         std::int32_t requiredWastebinWorkers, std::int32_t waste) {
    const std::vector<IOfflineWasteBin*> bins = _park.WasteBins();
    const auto binCount = static_cast<std::int32_t>(bins.size());
    if (binCount == 0) {
        // Nothing is absorbed, but the unit must still change because the caller reads the result
        // as hundredths.
        return Clamped(static_cast<std::int64_t>(waste) * 100);
    }
    const auto n = static_cast<std::int32_t>(workers.size());
    const std::int32_t quota = Share(n, requiredWastebinWorkers, binCount);
    // Without garbage men no bin is emptied: every bin only fills up.
    std::int32_t counter = n > 0 ? 0 : quota;
    std::int64_t emptied = 0;
    std::int32_t per = 1;
    std::int32_t rest = 0;
    // `per` is a bin's even portion and `rest` what is still to be placed on top. 25 items for 10
    // bins give 2 and 5, so a first emptied bin with enough room takes 7 and the others 2 each.
    // With no more items than bins the portion stays at one item until the waste runs out.
    if (waste > binCount) {
        per = waste / binCount;
        rest = waste % binCount;
    }
    for (IOfflineWasteBin* bin : bins) {
        std::int32_t moved = 0;
        if (counter < quota) {
            if (bin->CurrentWaste() > 0 || waste >= 1) {
                // This bin gets emptied, so its full capacity is open whatever it held. Its old
                // content and the moved items both count as emptied.
                moved = std::max(0, std::min({rest + per, bin->WasteCap(), waste}));
                waste -= moved;
                emptied += static_cast<std::int64_t>(moved) + bin->CurrentWaste();
                bin->CurrentWaste(0);
            }
        } else if (waste >= 1) {
            // A bin beyond the quota keeps its content, so only its free room counts, and it is
            // not offered the rest.
            moved = std::max(0, std::min({per, bin->WasteCap() - bin->CurrentWaste(), waste}));
            bin->CurrentWaste(bin->CurrentWaste() + moved);
            waste -= moved;
        }
        ++counter;
        // What a bin could not take of its portion is carried on to later bins; what it took
        // beyond the portion lowers the rest.
        rest += per - moved;
        if (moved >= per) {
            rest = std::max(0, rest);
        }
    }
    waste = Clamped(static_cast<std::int64_t>(waste) * 100);
    if (n >= 1 && counter >= 1) {
        DistributeXp(workers, Clamped(emptied * _xpPerCollectedWaste), counter, EmployeeWorkType::Wastebin);
    }
    return waste;
}

std::int32_t OfflineStaffWork::Gardeners() {
    const std::vector<OfflineWorker> gardeners = WorkersOf(EmployeeType::Gardener);
    const auto n = static_cast<std::int32_t>(gardeners.size());
    if (n == 0) {
        return 0;
    }
    const std::int32_t required = _employees.CalcRequiredGardenersCount();
    const std::vector<OfflinePlant> plants = _park.Plants();
    const auto c = static_cast<std::int32_t>(plants.size());
    if (c == 0) {
        return 0;
    }
    const std::int32_t quota = Share(n, required, c);
    std::int32_t watered = 0;
    std::int64_t xp = 0;
    std::int32_t examined = 0;
    for (const OfflinePlant& plant : plants) {
        VODecoration* record = plant.Record;
        // A plant is due when it has no water time or that time has run out; others keep their
        // timer and earn nothing.
        if (record != nullptr &&
            (!record->WaterTime || record->WaterTime->GetRemainingSeconds(_clock) <= 0)) {
            const std::int32_t times = Occurrences(plant.WaterDuration);
            record->WaterTime = kernel::EpochTime::FromDelta(plant.WaterDuration, _clock);
            ++watered;
            // XP covers every watering that fell due, while the plant counts once: 3 periods at 5
            // XP add 15 XP and one watered plant.
            xp += static_cast<std::int64_t>(plant.WaterXp) * times;
        }
        // At least one plant is examined, however small the quota.
        if (++examined >= quota) {
            break;
        }
    }
    DistributeXp(gardeners, Clamped(xp), watered, EmployeeWorkType::Water);
    return watered;
}

void OfflineStaffWork::Zookeepers() {
    const std::vector<OfflineWorker> zookeepers = WorkersOf(EmployeeType::Zookeeper);
    const auto n = static_cast<std::int32_t>(zookeepers.size());
    if (n == 0) {
        return;
    }
    const std::int32_t required = _employees.CalcRequiredZookeepersCount();
    const std::vector<IOfflineEnclosure*> enclosures = _park.Enclosures();
    const auto c = static_cast<std::int32_t>(enclosures.size());
    if (c == 0) {
        return;
    }
    const std::int32_t quota = Share(n, required, c);
    // In order of first insertion, so the work log gets its entries in the order the needs came.
    std::vector<std::pair<AnimalNeedType, std::int64_t>> needXp;
    std::int32_t handled = 0;
    for (IOfflineEnclosure* enclosure : enclosures) {
        const std::int32_t animals = enclosure->AnimalCount();
        // An enclosure without animals uses up none of the quota.
        if (animals <= 0) {
            continue;
        }
        for (const AnimalNeedInfo& need : enclosure->FirstAnimalNeeds()) {
            IOfflineNeed* module = enclosure->NeedModule(need.NeedType);
            if (module == nullptr) {
                platform::EngineLog::Warning(
                    std::string("[OfflineWork] An enclosure has no need module for its animals' ") +
                    NeedName(need.NeedType) + " need; the need is skipped");
                continue;
            }
            std::int64_t xp = 0;
            if (module->HasNeed()) {
                // 7200 s away, a need every 3600 s, 3 animals and 5 XP make 2 * 3 * 5 = 30. The
                // first animal's needs stand for the whole enclosure, hence the factor.
                xp = static_cast<std::int64_t>(Occurrences(need.Duration)) * animals * need.Xp;
            }
            if (IOfflineNeedObject* object = enclosure->NeedObject(need.NeedType)) {
                // Recharging does not depend on an open need. XP stored in the object is paid out
                // below in either case and then zeroed, so that it is not paid twice.
                object->ReCharge();
                if (xp >= 1) {
                    xp = object->CalculateXp(Clamped(xp));
                }
                if (object->Xp() >= 1) {
                    xp += object->Xp();
                    object->Xp(0);
                }
            }
            if (xp < 1) {
                continue;
            }
            module->ResetNeed();
            const auto entry = std::find_if(needXp.begin(), needXp.end(),
                                            [&](const auto& e) { return e.first == need.NeedType; });
            if (entry == needXp.end()) {
                needXp.emplace_back(need.NeedType, xp);
            } else {
                entry->second += xp;
            }
        }
        if (++handled >= quota) {
            break;
        }
    }
    for (const auto& [type, total64] : needXp) {
        const std::int32_t total = Clamped(total64);
        // 100 XP among 3 zookeepers make 33 each, and the remaining 1 goes to the first as a
        // separate entry. A total smaller than the number of zookeepers goes to the first alone.
        const std::int32_t rest = total % n;
        const std::int32_t share = (total - rest) / n;
        const EmployeeWorkType workType = WorkTypeOfNeed(type);
        if (share >= 1) {
            for (const OfflineWorker& zookeeper : zookeepers) {
                _employees.UpdateWorkLog(*zookeeper.Employee, workType, share, 1);
            }
        }
        if (rest >= 1) {
            _employees.UpdateWorkLog(*zookeepers.front().Employee, workType, rest, 1);
        }
    }
}

} // namespace mirelon::park
