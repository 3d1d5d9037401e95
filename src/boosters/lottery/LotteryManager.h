#pragma once

#include "features/buildings/lottery/TreasureChestSeams.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Event.h"
#include "server/account/RewardTemplates.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class ILoca;
struct WebError;
} // namespace mirelon::kernel
namespace mirelon::park {
class BuildingDataProvider;
class IInstanceManager;
struct LotteryInfo;
} // namespace mirelon::park
namespace mirelon::server {
class IPaymentManager;
class IProductManager;
class IUserManager;
class UserService;
} // namespace mirelon::server

namespace mirelon::boosters {

class LotteryMessage;

// The treasure chest of the own park's treasure-chest building: the chest templates, the wait
// until the next chest (growing with every chest opened, up to a ceiling), the premium price of
// skipping it, and the two chest commands with their pending flag.
class LotteryManager : public kernel::InitializableService, public features::ITreasureChestManager {
public:
    static constexpr const char* BasePriceConstant =
        kernel::constkeys::TreasureChestResetTimeBasePricePerHour;
    static constexpr const char* PerHourConstant = kernel::constkeys::TreasureChestResetTimePricePerHour;
    // Template requests after the first before the manager gives up and starts without chests.
    static constexpr int TemplateRetries = 2;

    using Inject = kernel::Inject<kernel::IMessageBus, kernel::Later<server::UserService>,
                                  kernel::Later<park::IInstanceManager>, kernel::Optional<kernel::DateUtils>,
                                  kernel::Later<kernel::IGameConstants>,
                                  kernel::Later<server::IPaymentManager>, kernel::Later<server::IUserManager>,
                                  kernel::Later<server::IProductManager>, kernel::Later<kernel::ILoca>>;
    // Without a clock every time is the epoch; without constants the price is 0.
    LotteryManager(kernel::IMessageBus& bus, kernel::Later<server::UserService> users,
                   kernel::Later<park::IInstanceManager> instances, const kernel::DateUtils* clock,
                   kernel::Later<kernel::IGameConstants> constants = {},
                   kernel::Later<server::IPaymentManager> payment = {},
                   kernel::Later<server::IUserManager> userManager = {},
                   kernel::Later<server::IProductManager> products = {},
                   kernel::Later<kernel::ILoca> loca = {});
    ~LotteryManager() override;

    // ILotteryManager
    bool HasChestBuilding() const override { return _building != nullptr; }
    // Below 1 means ready (negative once overdue); 0 while no chest was ever opened.
    std::int64_t GetRemainingSecondsToNextChest() const override;

    // ITreasureChestManager
    void SetLotteryBuildingData(park::BuildingDataProvider& building) override;
    void ForgetLotteryBuildingData(const park::BuildingDataProvider& building) override;
    bool CommandPending() const override { return _commandPending; }
    [[nodiscard]] platform::Subscription OnCommandPendingChanged(std::function<void(bool)> callback) override;
    // The year-one date while no chest was ever opened.
    kernel::EpochTime GetEndDate() const override;
    void OpenAccelerateLotteryPopup() override;

    park::BuildingDataProvider* GetLotteryBuildingData() const override { return _building; }
    // The first template; none before the answer or without templates.
    const server::TreasureChestTemplate* FirstTemplate() const;
    const std::optional<server::TreasureChestTemplatesResponse>& LotteryConfig() const { return _config; }
    std::int32_t GetAcceleratePrice() const;
    server::VOPrice GetAcceleratePriceObject() const;
    // Sends "openTreasureChest" for the remembered building; refused while a command is pending.
    bool GetRewardActionAndCollect();
    // The acceleration popup's buy button: charges the price fixed when the popup opened, unless
    // the chest became ready meanwhile.
    void OnBought();

    kernel::EpochTime Now() const;
    void OnTemplates(const server::TreasureChestTemplatesResponse& response);
    void OnTemplatesFailed(const kernel::WebError& error);
    // A chest command failed: puts the chest back as it was and re-reads the player record.
    void RestoreChest(park::LotteryInfo& info, const park::LotteryInfo& before, const std::string& command);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void SetPending(bool pending);
    void OnLotteryMessage(const LotteryMessage& message);
    std::int32_t WaitMinutes(const park::LotteryInfo& info) const;
    const park::LotteryInfo* Info() const;

    kernel::Later<server::UserService> _users;
    kernel::Later<park::IInstanceManager> _instances;
    const kernel::DateUtils* _clock;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<server::IPaymentManager> _payment;
    kernel::Later<server::IUserManager> _userManager;
    kernel::Later<server::IProductManager> _products;
    kernel::Later<kernel::ILoca> _loca;
    park::BuildingDataProvider* _building = nullptr;
    std::optional<server::TreasureChestTemplatesResponse> _config;
    bool _commandPending = false;
    platform::Event<bool> _eventCommandPending;
    std::optional<server::VOPrice> _price;
    int _templateAttempts = 0;
    std::vector<platform::Subscription> _callHandlers;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::boosters
