/*
 * Checks the work that gardeners, garbage men and zookeepers are credited with for the time a
 * player was away. The fixture freezes the clock and builds the work object on a Park that plays
 * both the workplace and the employee service. A test fills the park's lists, calls the method for
 * one role, and reads the log and the changed objects. The number of workers against the required
 * count decides how much is covered, and the earned XP is then split into log entries.
 */
#include "park/offline/OfflineStaffWork.h"

#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "support/LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

// 2026-01-01T00:00:00Z.
constexpr std::int64_t NowSeconds = 1767225600;
constexpr std::int32_t Day = 86400;
constexpr std::int32_t XpPerWaste = 2;

using Log = std::vector<std::string>;

// Getter and setter share one public field, so a test can preset the fill level and read back what
// the work wrote. The setter does not clamp to the cap; a level of 10 in a bin of 10 therefore
// shows that the work itself kept within it.
class Bin : public IOfflineWasteBin {
public:
    Bin(std::int32_t current, std::int32_t cap) : current(current), cap(cap) {}
    std::int32_t CurrentWaste() const override { return current; }
    void CurrentWaste(std::int32_t value) override { current = value; }
    std::int32_t WasteCap() const override { return cap; }
    std::int32_t current;
    std::int32_t cap;
};

class Need : public IOfflineNeed {
public:
    explicit Need(bool due) : due(due) {}
    bool HasNeed() const override { return due; }
    // Serving a need clears it, and the counter tells one reset from several, which the flag alone
    // could not.
    void ResetNeed() override {
        due = false;
        ++resets;
    }
    bool due;
    int resets = 0;
};

class NeedObject : public IOfflineNeedObject {
public:
    explicit NeedObject(std::int32_t stored) : stored(stored) {}
    void ReCharge() override { ++recharges; }
    // Doubling makes the order of the sums visible: 240 XP with 4 stored gives 240 × 2 + 4 = 484,
    // while adding the stored XP first would give 488.
    std::int32_t CalculateXp(std::int32_t xp) override { return xp * 2; }
    std::int32_t Xp() const override { return stored; }
    void Xp(std::int32_t value) override { stored = value; }
    std::int32_t stored;
    int recharges = 0;
};

class Enclosure : public IOfflineEnclosure {
public:
    std::int32_t AnimalCount() const override { return animals; }
    std::vector<AnimalNeedInfo> FirstAnimalNeeds() const override { return needs; }
    // Null stands for a need type without a module, the case of the broken enclosure below.
    IOfflineNeed* NeedModule(AnimalNeedType type) override {
        const auto it = modules.find(type);
        return it != modules.end() ? it->second.get() : nullptr;
    }
    IOfflineNeedObject* NeedObject(AnimalNeedType type) override {
        const auto it = objects.find(type);
        return it != objects.end() ? it->second.get() : nullptr;
    }
    std::int32_t animals = 0;
    std::vector<AnimalNeedInfo> needs;
    std::map<AnimalNeedType, std::unique_ptr<Need>> modules;
    // The qualified name is needed because inside Enclosure the member function NeedObject hides
    // the class of the same name.
    std::map<AnimalNeedType, std::unique_ptr<park::NeedObject>> objects;
};

// The park and the employee service in one: lists to fill, and a log of work-log entries
// ("employee type xp amount").
class Park : public IOfflineWorkplace, public IOfflineEmployees {
public:
    // Ids count on over all calls, so the first employee is e0 whatever the type. The staff list
    // keeps raw pointers; they stay valid while the employee list grows, because each record is a
    // separate heap object.
    void Hire(EmployeeType type, int count) {
        for (int i = 0; i < count; ++i) {
            auto employee = std::make_unique<VOEmployee>();
            employee->employee_id = "e" + std::to_string(employees.size());
            staff.push_back({type, employee.get()});
            employees.push_back(std::move(employee));
        }
    }
    std::vector<OfflineWorker> Staff() override { return staff; }
    // The pointers lead into the vector of bins itself, so adding or removing bins while such a
    // list is in use would leave them dangling.
    std::vector<IOfflineWasteBin*> WasteBins() override {
        std::vector<IOfflineWasteBin*> list;
        for (auto& bin : bins) {
            list.push_back(&bin);
        }
        return list;
    }
    std::vector<OfflinePlant> Plants() override { return plants; }
    std::vector<IOfflineEnclosure*> Enclosures() override {
        std::vector<IOfflineEnclosure*> list;
        for (auto& enclosure : enclosures) {
            list.push_back(enclosure.get());
        }
        return list;
    }
    // The first two parameters are outputs. The visitor number is kept so that a test can see what
    // was passed in; askedVisitors stays at -1 until this is called.
    void CalcRequiredGarbagemenCount(std::int32_t& bin, std::int32_t& waste, std::int32_t visitors) override {
        bin = requiredBin;
        waste = requiredWaste;
        askedVisitors = visitors;
    }
    std::int32_t CalcRequiredGardenersCount() override { return requiredGardeners; }
    std::int32_t CalcRequiredZookeepersCount() override { return requiredZookeepers; }
    void UpdateWorkLog(VOEmployee& employee, EmployeeWorkType type, std::int32_t xp,
                       std::int32_t amount) override {
        // The second field is the enum's number. In the expected logs 0 belongs to collected
        // waste, 1 to emptied bins, 2 to watering and 3 to served needs.
        log.push_back(employee.employee_id + " " + std::to_string(static_cast<int>(type)) + " " +
                      std::to_string(xp) + " " + std::to_string(amount));
    }

    std::vector<std::unique_ptr<VOEmployee>> employees;
    std::vector<OfflineWorker> staff;
    std::vector<Bin> bins;
    std::vector<OfflinePlant> plants;
    std::vector<std::unique_ptr<Enclosure>> enclosures;
    // A requirement left at 0 means full cover, not none: a single gardener with nothing required
    // handles all three plants in the watering test.
    std::int32_t requiredBin = 0, requiredWaste = 0, requiredGardeners = 0, requiredZookeepers = 0;
    std::int32_t askedVisitors = -1;
    Log log;
};

class OfflineStaffWorkTest : public ::testing::Test {
protected:
    // The time source answers the same instant on every call, so due times and remaining seconds
    // can be compared exactly.
    OfflineStaffWorkTest()
        : clock([] { return kernel::UtcTime(std::chrono::seconds(NowSeconds)); },
                [] { return kernel::TimeSpan{}; }) {}

    // The same park is passed twice, once for each interface it implements. The default absence of
    // a day gives 86400 / 3600 = 24 rounds for an hourly task, the factor behind several XP totals
    // below.
    OfflineStaffWork Work(std::int32_t absent = Day) {
        return OfflineStaffWork(park, park, clock, absent, 25, XpPerWaste);
    }

    // A plant whose water time lies `dueIn` seconds ahead (0 or less: due now).
    void AddPlant(std::int64_t dueIn, std::int32_t duration = 3600, std::int32_t xp = 2) {
        auto record = std::make_unique<VODecoration>();
        record->WaterTime = kernel::EpochTime::FromDelta(dueIn, clock);
        // The plant entry holds a raw pointer, so the fixture's records vector has to own the
        // decoration for the rest of the test. Moving the owner in afterwards does not change the
        // object's address.
        park.plants.push_back({record.get(), duration, xp});
        records.push_back(std::move(record));
    }

    kernel::DateUtils clock;
    Park park;
    std::vector<std::unique_ptr<VODecoration>> records;
};

// The share is objects × workers / required, rounded down: 10 × 1 / 3 gives 3, and 10 × 1 / 200
// gives 0. Surplus workers are capped at all the objects, and a requirement of 0 covers all of
// them without a division by zero.
TEST(OfflineShareRule, CoversItsShareOfTheObjects) {
    struct Case {
        std::int32_t workers, required, objects, covered;
    };
    const Case cases[] = {
        {2, 4, 10, 5}, {1, 200, 10, 0}, {3, 3, 7, 7}, {5, 2, 7, 7}, {0, 0, 5, 5}, {1, 3, 10, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfflineStaffWork::Share(c.workers, c.required, c.objects), c.covered)
            << c.workers << "/" << c.required << " of " << c.objects;
    }
}

TEST_F(OfflineStaffWorkTest, XpGoesToTheFirstWorkerOrIsSplitWithTheRemainderToTheFirst) {
    park.Hire(EmployeeType::Gardener, 4);
    auto work = Work();
    const std::vector<OfflineWorker> three(park.staff.begin(), park.staff.begin() + 3);
    // Three workers share 10 XP and an amount of 7: each gets 10 / 3 = 3 XP and 7 / 3 = 2, and a
    // second entry gives the first worker the 1 XP left over.
    work.DistributeXp(three, 10, 7, EmployeeWorkType::Water);
    EXPECT_EQ(park.log, (Log{"e0 2 3 2", "e1 2 3 2", "e2 2 3 2", "e0 2 1 1"}));
    park.log.clear();
    // An amount of 3 cannot give four workers one each, so the first worker is credited with the
    // whole 10 XP and the whole amount.
    work.DistributeXp(park.staff, 10, 3, EmployeeWorkType::Water);
    EXPECT_EQ(park.log, (Log{"e0 2 10 3"}));
    park.log.clear();
    work.DistributeXp(three, 2, 7, EmployeeWorkType::Water); // per = 0: the first takes the XP
    EXPECT_EQ(park.log, (Log{"e0 2 2 1"}));
}

TEST_F(OfflineStaffWorkTest, GardenersWaterTheirShareOfThePlants) {
    park.Hire(EmployeeType::Gardener, 2);
    park.requiredGardeners = 4;
    for (int i = 0; i < 10; ++i) {
        AddPlant(-1);
    }
    // Two of four required gardeners cover half of the ten plants. The logged amount is 5 / 2 = 2
    // each; the 240 XP divide evenly, so no remainder entry follows.
    EXPECT_EQ(Work().Gardeners(), 5);
    // 5 plants × 24 waterings × 2 XP split between two gardeners.
    EXPECT_EQ(park.log, (Log{"e0 2 120 2", "e1 2 120 2"}));
}

TEST_F(OfflineStaffWorkTest, AtLeastOnePlantIsExaminedWhateverTheQuota) {
    park.Hire(EmployeeType::Gardener, 1);
    park.requiredGardeners = 200;
    AddPlant(-1);
    AddPlant(-1);
    EXPECT_EQ(Work().Gardeners(), 1);

    // The first run moved this plant's water time, so it is set again to a known future value. The
    // second plant is still due, which makes a result of 0 proof that it was passed over.
    records.front()->WaterTime = kernel::EpochTime::FromDelta(100, clock);
    EXPECT_EQ(Work().Gardeners(), 0); // the first plant is not due; the second is not examined
}

TEST_F(OfflineStaffWorkTest, ADuePlantCountsEveryWateringOfTheAbsence) {
    park.Hire(EmployeeType::Gardener, 1);
    AddPlant(-10, 3600, 3); // due: 86400 / 3600 = 24 waterings
    AddPlant(500, 3600, 3); // not due: nothing, and its time stays
    AddPlant(-10, 0, 3);    // a zero duration counts once
    // Copied by value before the run, so that a change to the record cannot also change the value
    // it is compared with.
    const kernel::EpochTime kept = *records[1]->WaterTime;
    EXPECT_EQ(Work().Gardeners(), 2);
    // The hourly plant brings 24 × 3 = 72 XP and the one with zero duration 1 × 3 = 3, together 75
    // for two plants.
    EXPECT_EQ(park.log, (Log{"e0 2 75 2"}));
    EXPECT_EQ(*records[1]->WaterTime, kept);
    // A watered plant is next due one full duration after now; the 10 seconds it was overdue are
    // not taken off.
    EXPECT_EQ(records[0]->WaterTime->GetRemainingSeconds(clock), 3600);
}

TEST_F(OfflineStaffWorkTest, WithoutBinsTheWholeWasteGoesToTheGarbageMenInHundredths) {
    park.Hire(EmployeeType::Garbageman, 1);
    park.requiredWaste = 2;
    // 300 hundredths at 50 %: 150 collected, 150 left; XP (150 / 100) × 2.
    EXPECT_EQ(Work().GarbageMen(3), 150);
    // The argument above counts whole items, while the result and the logged amount count
    // hundredths. XP is paid for whole items, so 150 hundredths count as 1.
    EXPECT_EQ(park.log, (Log{"e0 0 2 150"}));
    EXPECT_EQ(park.askedVisitors, 25);
}

TEST_F(OfflineStaffWorkTest, WithoutGarbageMenBinsOnlyFillUp) {
    park.bins = {Bin(0, 10), Bin(8, 10), Bin(0, 2)};
    // The bins are offered 10 / 3 = 3 items each: the first takes 3, the second has room for 2 and
    // the third for 2. That leaves 10 - 7 = 3 items, or 300 hundredths.
    EXPECT_EQ(Work().GarbageMen(10), 300);
    EXPECT_EQ(park.bins[0].current, 3);
    EXPECT_EQ(park.bins[1].current, 10);
    EXPECT_EQ(park.bins[2].current, 2);
    EXPECT_TRUE(park.log.empty());
}

TEST_F(OfflineStaffWorkTest, GarbageMenEmptyBinsThenCollectTheRest) {
    park.Hire(EmployeeType::Garbageman, 2);
    park.requiredBin = 2;
    park.requiredWaste = 1;
    park.bins = {Bin(0, 10), Bin(8, 10), Bin(0, 2)};
    // Bins take 4, 3 and 2 of the 10 items and hold 8 more: 17 emptied, 1 item left (100
    // hundredths), which the garbage men collect.
    EXPECT_EQ(Work().GarbageMen(10), 0);
    for (const Bin& bin : park.bins) {
        EXPECT_EQ(bin.current, 0);
    }
    // The 17 emptied items pay 17 × 2 = 34 XP, so 17 for each man. The leftover item pays 2 XP, so
    // 1 each, with 100 / 2 = 50 hundredths as the amount. Bin entries come before waste entries.
    EXPECT_EQ(park.log, (Log{"e0 1 17 1", "e1 1 17 1", "e0 0 1 50", "e1 0 1 50"}));
}

TEST_F(OfflineStaffWorkTest, ZookeepersServeDueNeedsAndShareTheXp) {
    park.Hire(EmployeeType::Zookeeper, 3);
    auto served = std::make_unique<Enclosure>();
    served->animals = 2;
    served->needs = {{AnimalNeedType::Food, 3600, 5, ""}, {AnimalNeedType::Care, 7200, 3, ""}};
    served->modules[AnimalNeedType::Food] = std::make_unique<Need>(true);
    served->modules[AnimalNeedType::Care] = std::make_unique<Need>(false);
    served->objects[AnimalNeedType::Food] = std::make_unique<NeedObject>(4);
    auto empty = std::make_unique<Enclosure>(); // no animals: skipped, not counted
    auto broken = std::make_unique<Enclosure>();
    broken->animals = 1;
    broken->needs = {{AnimalNeedType::Play, 0, 7, ""}};
    mirelon::testing::LogCapture warnings;
    // The raw pointers are taken before the enclosure moves into the park. The modules and the
    // trough are heap objects, so the pointers still hold after the move.
    Need* food = served->modules[AnimalNeedType::Food].get();
    Need* care = served->modules[AnimalNeedType::Care].get();
    NeedObject* trough = served->objects[AnimalNeedType::Food].get();
    park.enclosures.push_back(std::move(served));
    park.enclosures.push_back(std::move(empty));
    park.enclosures.push_back(std::move(broken));

    Work().Zookeepers();
    // Food: 24 × 2 animals × 5 = 240, doubled by the trough, plus its stored 4 = 484 = 3 × 161 + 1.
    EXPECT_EQ(park.log, (Log{"e0 3 161 1", "e1 3 161 1", "e2 3 161 1", "e0 3 1 1"}));
    EXPECT_EQ(food->resets, 1);
    EXPECT_EQ(care->resets, 0);
    // The stored XP was paid out with this round, so it has to be emptied or the next round would
    // pay it again.
    EXPECT_EQ(trough->stored, 0);
    EXPECT_EQ(trough->recharges, 1);
    EXPECT_TRUE(warnings.Contains("no need module")); // the broken enclosure's need is skipped
}

TEST_F(OfflineStaffWorkTest, AnEnclosureWithNothingDueStillCountsTowardTheQuota) {
    park.Hire(EmployeeType::Zookeeper, 1);
    park.requiredZookeepers = 2;
    for (int i = 0; i < 2; ++i) {
        auto enclosure = std::make_unique<Enclosure>();
        enclosure->animals = 1;
        enclosure->needs = {{AnimalNeedType::Play, 600, 1, ""}};
        // The first enclosure's need is not due and the second's is, so an empty log shows that
        // the quota of 2 × 1 / 2 = 1 was used up by the first.
        enclosure->modules[AnimalNeedType::Play] = std::make_unique<Need>(i == 1);
        enclosure->objects[AnimalNeedType::Play] = std::make_unique<NeedObject>(0);
        park.enclosures.push_back(std::move(enclosure));
    }
    Work().Zookeepers(); // quota 1: only the first enclosure, where nothing is due, is handled
    EXPECT_TRUE(park.log.empty());
    // A visited enclosure has its need object recharged even when nothing was due; the enclosure
    // beyond the quota stays untouched.
    EXPECT_EQ(park.enclosures[0]->objects[AnimalNeedType::Play]->recharges, 1);
    EXPECT_EQ(park.enclosures[1]->objects[AnimalNeedType::Play]->recharges, 0);
    EXPECT_TRUE(park.enclosures[1]->modules[AnimalNeedType::Play]->due);
}

} // namespace
} // namespace mirelon::park
