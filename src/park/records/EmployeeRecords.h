#pragma once

// The staff records nested in park and building records: hired teams, their employees and work
// logs, and the employee building's slots.

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "platform/json/Adapter.h"
#include "platform/json/EnumNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

// What a work-log line counts. Waste and Wastebin are garbage work, Water gardening, the three
// needs zookeeping; Unknown belongs to no kind of employee.
enum class EmployeeWorkType : std::int32_t {
    Waste = 0,
    Wastebin = 1,
    Water = 2,
    SatisfyNeedFood = 3,
    SatisfyNeedCare = 4,
    SatisfyNeedPlay = 5,
    Unknown = 6,
};

// The member name in lower case, as commands carry it ("waste", "satisfyneedfood").
std::string WorkTypeWireName(EmployeeWorkType type);

// One line of a work log: the work done and the XP earned since it was last collected.
struct VOEmployeeWork {
    EmployeeWorkType WorkType = EmployeeWorkType::Waste;
    // Units of work; fractional amounts come from the offline catch-up's shares.
    float Amount = 0;
    std::int32_t XPCollected = 0;
    template <class V> void Visit(V& v) {
        v("work_type", WorkType);
        v("amount", Amount);
        v("xp_collected", XPCollected);
    }
};

struct VOEmployeeTeam;

// A member of a hired team.
struct VOEmployee {
    kernel::MongoId Id;
    // The employee template id.
    std::string employee_id;
    std::vector<VOEmployeeWork> WorkLog;
    // The instance id of the team; the server's data does not carry it, the employee manager sets it
    // when it spawns the team.
    std::string EmployeeTeamId;

    const std::string& TemplateId() const { return employee_id; }

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("employee_id", employee_id);
        v("work_log", WorkLog);
    }
};

// A hired team: its contract and its members.
struct VOEmployeeTeam {
    kernel::MongoId Id;
    // The contract's end; none reads as run out.
    std::optional<kernel::EpochTime> ContractTime;
    std::vector<VOEmployee> Employees;
    // The team template id.
    std::string EmployeesTeamId;
    // Set once the run-out contract has been reported ("expireEmployee").
    bool Expired = false;

    // Seconds until the contract's end, never negative.
    std::int64_t RemainingSeconds(std::int64_t nowSeconds) const;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("contract_time", ContractTime);
        v("employees", Employees);
        v("employee_team_id", EmployeesTeamId);
        v("expired", Expired);
    }
};

// Whether the employee's contract is over: its team is looked up among the given teams by the
// employee's team id; no such team reads as not expired. A team whose end is not in the future
// counts as expired even before the expiry has been reported.
bool IsEmployeeExpired(const VOEmployee& employee, const std::vector<VOEmployeeTeam*>* teams,
                       std::int64_t nowSeconds);

// A slot of the employee building; EmployeeTeamId is empty while the slot is free.
struct VOEmployeeSlot {
    kernel::MongoId Id;
    std::string EmployeeTeamId;
    bool Unlocked = false;
    std::string TemplateId;
    // Lists of slots look entries up by value.
    bool operator==(const VOEmployeeSlot& other) const {
        return Id == other.Id && EmployeeTeamId == other.EmployeeTeamId && Unlocked == other.Unlocked &&
               TemplateId == other.TemplateId;
    }
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("employee_team_id", EmployeeTeamId);
        v("unlocked", Unlocked);
        v("template_id", TemplateId);
    }
};

struct VOEmployeeSlotTemplate {
    bool InitiallyUnlocked = false;
    std::string SlotId;
    // The player level from which the slot can be bought.
    std::int32_t MinLevel = 0;
    template <class V> void Visit(V& v) {
        v("initially_unlocked", InitiallyUnlocked);
        v("slot_id", SlotId);
        v("min_level", MinLevel);
    }
};

} // namespace mirelon::park

template <> struct mirelon::platform::json::EnumNames<mirelon::park::EmployeeWorkType> {
    using N = mirelon::park::EmployeeWorkType;
    static constexpr EnumMember<N> Members[] = {{N::Waste, "Waste"},
                                                {N::Wastebin, "Wastebin"},
                                                {N::Water, "Water"},
                                                {N::SatisfyNeedFood, "SatisfyNeedFood"},
                                                {N::SatisfyNeedCare, "SatisfyNeedCare"},
                                                {N::SatisfyNeedPlay, "SatisfyNeedPlay"},
                                                {N::Unknown, "Unknown"}};
};
