#pragma once

#include "features/staff/StaffVouchers.h"
#include "kernel/messages/StandardNotificationData.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
class BuildingDataProvider;
}

namespace mirelon::features {

// One contract choice of a team card.
struct ContractData {
    std::int32_t HireDays = 7;
    // A voucher that hires the team for free for these days; none for a paid contract.
    std::optional<StaffVoucher> Product;
};

// The popup type names, which are also the popup classes and their templates.
struct StaffPopups {
    static constexpr const char* Hire = "HireEmployeeNotification";
    static constexpr const char* Extend = "ExtendEmployeeContractNotification";
    static constexpr const char* Fire = "FireEmployeeNotification";
    static constexpr const char* Unlock = "UnlockEmployeeSlotNotification";
    static constexpr const char* ExtendOrFire = "ExtendOrFireEmployeeNotification";
};

class HireEmployeeNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;
    park::VOEmployeeSlot EmployeeSlot;
    // An employee template id that narrows the offered teams to those it starts.
    std::optional<std::string> HireEmployeeTemplateId;
};

// Two lists of equal length: entry i of the slots belongs to entry i of the templates; a team
// whose template is unknown has a null template.
class ExtendEmployeeContractNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;
    std::vector<const park::VOEmployeeTeamTemplate*> EmployeeTeamTemplates;
    std::vector<park::VOEmployeeSlot> EmployeeSlots;
};

class FireEmployeeNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;
    std::vector<park::VOEmployeeTeam*> TeamsToFire;
};

// Its title and text come with the data.
class ExtendOrFireEmployeeNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;
    std::vector<park::VOEmployeeTeam*> TeamsToFire;
};

// The price of one slot travels as the popup's price.
class UnlockEmployeeSlotNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;
    park::VOEmployeeSlot EmployeeSlot;
    park::BuildingDataProvider* BuildingDataProvider = nullptr;
    server::VOPrice Price;
};

} // namespace mirelon::features
