#pragma once

#include "kernel/messages/MessageSender.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"
#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::park {
enum class AnimalNeedType : std::int32_t;
struct AnimalNeedInfo;
class VOAnimalTemplate;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class EnclosureCareModule;
class EnclosureDataProvider;
class EnclosureFeedModule;
class EnclosureNeedModule;
class EnclosurePlayModule;

enum class FoodType : std::int32_t { Free = 0, Normal = 1, Premium = 2 };

// "free", "normal" or "premium".
std::string_view FoodTypeName(FoodType type);
// Xp for free food, twice for normal, three times for premium.
std::int32_t GetFoodXpGain(const park::AnimalNeedInfo& info, FoodType type);

// The player's experience for met needs, granted by the task area (a frame later). With
// playEffect and no position the effect starts in the middle of the screen.
class INeedXpGrant {
public:
    virtual ~INeedXpGrant() = default;
    virtual void GrantXp(std::int32_t amount, std::optional<world::Vector3> position, bool playEffect) = 0;
};

// The XP bonuses of running events and of a premium account for met needs.
class INeedXpBonuses {
public:
    virtual ~INeedXpBonuses() = default;
    // The summed bonus part of the events' XP bonuses for this need and species; 0 without events.
    virtual std::int32_t GetAnimalNeedBonusXp(std::int32_t baseXp, const park::VOAnimalTemplate& species,
                                              park::AnimalNeedType need) const = 0;
    // The summed percentage of those bonuses, as the need panels tell it; 0 without events.
    virtual std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate& species,
                                                   park::AnimalNeedType need) const = 0;
    // The premium account's active XP percentage for needs met in an enclosure of that type.
    virtual std::optional<std::int32_t> PremiumNeedXpPercent(const std::string& enclosureType) const = 0;
    // Shows the premium bonus over the cell; sourceText names the need.
    virtual void ShowPremiumNeedXpEffect(std::int32_t percent, const std::string& sourceText,
                                         world::Cell cell, float offsetX, float offsetY) = 0;
};

// The XP of a met need and the texts it shows: n × the first animal's XP for the need (feeding by
// the food's factor), plus the event bonus, then the native-park and premium bonuses each taken
// from that sum. 32-bit integer arithmetic truncating toward zero.
struct NeedXp {
    std::int32_t Total = 0;
    bool NativeTextShown = false;
    bool PremiumShown = false;
};
NeedXp ComputeNeedXp(EnclosureNeedModule& module, std::optional<FoodType> food, kernel::SenderRef sender);

// The check of every need command: refused when the enclosure has no need module of the kind, no
// animal, or animals whose species lacks the need (the caller then closes the panel).
server::CommandResult CheckNeedCommand(EnclosureNeedModule* module);

// "feedEnclosure" (paid with the chosen bucket's price, lazy).
class FeedEnclosureRequest : public server::BasePaymentRequest<FeedEnclosureRequest> {
public:
    FeedEnclosureRequest(std::unique_ptr<server::IBasePrice> price, EnclosureDataProvider& enclosure,
                         FoodType foodType);

    std::string CommandName() const override { return "feedEnclosure"; }
    std::int32_t XpGain() const { return _xpGain; }

    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("food_type", _foodTypeName);
        v("client_xp", _xpGain);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void OnFail(server::PaymentFailure failure) override;
    platform::Routine PlayExecutionEffects() override;

private:
    EnclosureDataProvider& _enclosure;
    FoodType _foodType;
    std::string _foodTypeName;
    EnclosureFeedModule* _needModule = nullptr;
    std::string _instanceId;
    std::int32_t _xpGain = 0;
    std::shared_ptr<world::GameEntity> _entity;
};

// "cleanEnclosure" (instant) and "playWithAnimals" (lazy): the need met by hand.
class EnclosureCareCommand : public server::Command<EnclosureCareCommand> {
public:
    explicit EnclosureCareCommand(EnclosureDataProvider& enclosure);
    std::string CommandName() const override { return "cleanEnclosure"; }
    std::int32_t XpGain() const { return _xpGain; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_xp", _xpGain);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;
    platform::Routine PlayExecutionEffects() override;

private:
    EnclosureCareModule* _needModule = nullptr;
    std::string _instanceId;
    std::int32_t _xpGain = 0;
    std::shared_ptr<world::GameEntity> _entity;
};

class EnclosurePlayCommand : public server::Command<EnclosurePlayCommand> {
public:
    explicit EnclosurePlayCommand(EnclosureDataProvider& enclosure);
    std::string CommandName() const override { return "playWithAnimals"; }
    std::int32_t XpGain() const { return _xpGain; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_xp", _xpGain);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;
    // Closes the playing panel.
    void PublishExecutionMessages() override;
    platform::Routine PlayExecutionEffects() override;

private:
    EnclosurePlayModule* _needModule = nullptr;
    std::string _instanceId;
    std::int32_t _xpGain = 0;
    std::shared_ptr<world::GameEntity> _entity;
};

// The paid accelerations ("accelerateCleaning", "accelerateFeeding", "acceleratePlaying", lazy):
// the need met at once for the named buy option's price, whatever the number of animals; the XP
// is n times the need's XP (feeding at the premium factor), without bonuses.
class AccelerateEnclosureNeedRequest : public server::BasePaymentRequest<AccelerateEnclosureNeedRequest> {
public:
    std::string CommandName() const override { return _commandName; }
    std::int32_t XpGain() const { return _xpGain; }
    // The buy option's price; none (logged) when the server sent no such option.
    static std::optional<server::VOPrice> CalcPrice(const std::string& buyOption);

    template <class V> void Visit(V& v) { v("instance_id", _instanceId); }

protected:
    AccelerateEnclosureNeedRequest(EnclosureNeedModule& module, std::string commandName,
                                   const char* buyOption);
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void OnFail(server::PaymentFailure failure) override;

private:
    EnclosureNeedModule& _module;
    std::string _commandName;
    std::string _instanceId;
    std::int32_t _xpGain = 0;
    std::shared_ptr<world::GameEntity> _entity;
};

class AccelerateEnclosureCareRequest : public AccelerateEnclosureNeedRequest {
public:
    static constexpr const char* BuyOption = server::buyoptions::AccelerateCleaningBase;
    explicit AccelerateEnclosureCareRequest(EnclosureCareModule& module);
};

class AccelerateEnclosureFeedRequest : public AccelerateEnclosureNeedRequest {
public:
    static constexpr const char* BuyOption = server::buyoptions::AccelerateFeedingBase;
    explicit AccelerateEnclosureFeedRequest(EnclosureFeedModule& module);
};

class AccelerateEnclosurePlayRequest : public AccelerateEnclosureNeedRequest {
public:
    static constexpr const char* BuyOption = server::buyoptions::AcceleratePlayingBase;
    explicit AccelerateEnclosurePlayRequest(EnclosurePlayModule& module);
};

} // namespace mirelon::features
