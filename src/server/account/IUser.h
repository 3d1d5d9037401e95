#pragma once

#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "server/account/LoginReward.h"
#include "server/account/PiggyBank.h"
#include "server/account/UserType.h"
#include "server/seams/Settings.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

class VOLevelTemplate;
class Balance;
class VOUserCalendar;

// The player record as the rest of the client reaches it. Members whose records belong to other
// areas (boosters, settings, gifts, warehouse, ...) are held as their JSON; each area reads them
// into its own records.
class IUser {
public:
    virtual ~IUser() = default;

    virtual const kernel::MongoId& Id() const = 0;
    virtual UserType Type() const = 0;
    virtual void Type(UserType value) = 0;
    virtual std::int64_t PaymentId() const = 0;
    virtual const std::string& DeviceId() const = 0;
    virtual std::optional<std::int32_t> PortalId() const = 0;
    // Absent when the record carried no server time.
    virtual std::optional<kernel::UtcTime> ServerTime() const = 0;
    virtual UserRole Role() const = 0;
    virtual const std::string& Username() const = 0;
    virtual void Username(std::string value) = 0;
    virtual const std::string& SupportId() const = 0;
    virtual void SupportId(std::string value) = 0;
    virtual server::Balance& Balance() = 0;
    virtual const server::Balance& Balance() const = 0;
    virtual void Balance(server::Balance value) = 0;
    virtual const nlohmann::json& Boosters() const = 0;
    virtual void Boosters(nlohmann::json value) = 0;
    virtual const nlohmann::json& AchievementProgress() const = 0;
    virtual void AchievementProgress(nlohmann::json value) = 0;
    // The shared settings record; never null.
    virtual const std::shared_ptr<server::Settings>& Settings() const = 0;
    virtual void Settings(std::shared_ptr<server::Settings> value) = 0;
    virtual bool MaxLevelReached() const = 0;
    virtual std::int32_t CurrentLevel() const = 0;
    virtual void CurrentLevel(std::int32_t value) = 0;
    // Level from the template; MaxLevelReached from the game's maximum level.
    virtual void SetCurrentLevel(const VOLevelTemplate& levelTemplate) = 0;
    virtual double CurrentXP() const = 0;
    virtual void CurrentXP(double value) = 0;
    virtual bool TutorialFinished() const = 0;
    virtual void TutorialFinished(bool value) = 0;
    virtual const nlohmann::json& WarehouseProducts() const = 0;
    virtual const nlohmann::json& ActiveTriggers() const = 0;
    virtual void ActiveTriggers(nlohmann::json value) = 0;
    virtual const std::vector<std::string>& ExecutedTriggers() const = 0;
    virtual void ExecutedTriggers(std::vector<std::string> value) = 0;
    virtual const std::vector<std::string>& FinishedDialogueIds() const = 0;
    virtual void FinishedDialogueIds(std::vector<std::string> value) = 0;
    virtual const nlohmann::json& Avatar() const = 0;
    virtual void Avatar(nlohmann::json value) = 0;
    // Ordered by gift level, ascending; gifts of equal level keep their order.
    virtual const nlohmann::json& Gifts() const = 0;
    virtual void Gifts(nlohmann::json value) = 0;
    virtual std::optional<server::LoginReward>& LoginReward() = 0;
    virtual const std::optional<server::LoginReward>& LoginReward() const = 0;
    virtual void LoginReward(std::optional<server::LoginReward> value) = 0;
    // Absent when the server sent no calendar state: then nothing is collectable.
    virtual std::optional<VOUserCalendar>& Calendar() = 0;
    virtual const std::optional<VOUserCalendar>& Calendar() const = 0;
    virtual void Calendar(std::optional<VOUserCalendar> value) = 0;
    virtual std::int32_t RandomSeed() const = 0;
    virtual void RandomSeed(std::int32_t value) = 0;
    virtual const nlohmann::json& Starterpack() const = 0;
    virtual void Starterpack(nlohmann::json value) = 0;
    virtual const nlohmann::json& SpecialOffers() const = 0;
    virtual void SpecialOffers(nlohmann::json value) = 0;
    virtual const std::vector<kernel::EpochTime>& VideoAds() const = 0;
    virtual void VideoAds(std::vector<kernel::EpochTime> value) = 0;
    virtual std::int32_t VideoAdPoints() const = 0;
    virtual void VideoAdPoints(std::int32_t value) = 0;
    virtual const std::vector<kernel::EpochTime>& BonusVideoAds() const = 0;
    virtual void BonusVideoAds(std::vector<kernel::EpochTime> value) = 0;
    virtual std::int32_t ParkLevel() const = 0;
    virtual void ParkLevel(std::int32_t value) = 0;
    virtual const std::vector<std::int32_t>& EventCalendarDays() const = 0;
    virtual void EventCalendarDays(std::vector<std::int32_t> value) = 0;
    virtual const std::vector<std::string>& AvailableCollections() const = 0;
    virtual void AvailableCollections(std::vector<std::string> value) = 0;
    virtual const std::vector<std::string>& RedeemedCollections() const = 0;
    virtual void RedeemedCollections(std::vector<std::string> value) = 0;
    virtual const server::PiggyBank& PiggyBank() const = 0;
    virtual void PiggyBank(server::PiggyBank value) = 0;
    virtual const std::vector<std::string>& UnlockedParks() const = 0;
    virtual void UnlockedParks(std::vector<std::string> value) = 0;
    virtual const std::vector<std::string>& AvailableParks() const = 0;
    virtual void AvailableParks(std::vector<std::string> value) = 0;
    // Testers and admins.
    virtual bool MayCheat() const = 0;
};

} // namespace mirelon::server
