/*
 * Tracks one building's chest, works out when the next one is ready and what skipping the wait
 * costs, and sends the commands that open it or reset its timer. Start-up loads the templates that
 * set the wait; times and prices are computed afresh from the building's LotteryInfo on each call.
 * One pending flag covers both commands: it goes up before a command runs and comes down with the
 * LotteryMessage of its answer, or at once if the command doesn't run. A building must be set
 * before a chest can be opened or a reset bought.
 */
#include "boosters/lottery/LotteryManager.h"

#include "boosters/lottery/LotteryCommands.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/WebError.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/account/UserService.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "server/wallet/RefusedPayment.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mirelon::boosters {

namespace {

// 0001-01-01T00:00:00Z, the date of a chest never opened.
constexpr std::int64_t kYearOneSeconds = -62135596800;

// A missing service or key counts as 0, and the cast drops any fraction.
std::int32_t ConstantAsInt(const kernel::IGameConstants* constants, const char* key) {
    return constants != nullptr && constants->HasConstant(key)
               ? static_cast<std::int32_t>(constants->GetNumber(key))
               : 0;
}

} // namespace

LotteryManager::LotteryManager(kernel::IMessageBus& bus, kernel::Later<server::UserService> users,
                               kernel::Later<park::IInstanceManager> instances,
                               const kernel::DateUtils* clock,
                               kernel::Later<kernel::IGameConstants> constants,
                               kernel::Later<server::IPaymentManager> payment,
                               kernel::Later<server::IUserManager> userManager,
                               kernel::Later<server::IProductManager> products,
                               kernel::Later<kernel::ILoca> loca)
    : InitializableService(bus), _users(users), _instances(instances), _clock(clock), _constants(constants),
      _payment(payment), _userManager(userManager), _products(products), _loca(loca) {}

LotteryManager::~LotteryManager() = default;

void LotteryManager::InitializeSelf() {
    server::UserService* users = _users.Get();
    // Subscribed ahead of the early return below, so answers clear the pending flag even without a
    // user service.
    AddSubscribtionForCleanup(_bus->Subscribe<LotteryMessage>(
        [this](const LotteryMessage& message) { OnLotteryMessage(message); }));
    if (users == nullptr) {
        platform::EngineLog::Warning("[Lottery] no user service: the chest starts without templates");
        IsInitializedSelf(true);
        return;
    }
    _templateAttempts = 0;
    // Both handlers go in before the request, so an answer given during the call is not missed.
    _callHandlers.push_back(users->getTreasureChestTemplates.OnComplete(
        [this](const server::TreasureChestTemplatesResponse& response) { OnTemplates(response); }));
    _callHandlers.push_back(users->getTreasureChestTemplates.OnError(
        [this](const kernel::WebError& error) { OnTemplatesFailed(error); }));
    // Counted before the call, so a failure reported from inside it already includes this attempt.
    ++_templateAttempts;
    users->GetTreasureChestTemplates();
}

// The remembered building and the pending flag are left as they are.
void LotteryManager::DeInitializeSelf() {
    _callHandlers.clear();
    _config.reset();
    IsInitializedSelf(false);
}

void LotteryManager::OnTemplates(const server::TreasureChestTemplatesResponse& response) {
    _config = response;
    kernel::Logger::Log("[Lottery] " + std::to_string(response.Templates().size()) +
                            " treasure-chest templates",
                        kernel::LogLevel::Trace);
    IsInitializedSelf(true);
}

void LotteryManager::OnTemplatesFailed(const kernel::WebError& error) {
    kernel::Logger::Log(error);
    // The first request made the count 1. With TemplateRetries at 2, failures at counts 1 and 2
    // ask again and the failure at 3 gives up: three requests in all.
    if (_templateAttempts <= TemplateRetries) {
        if (server::UserService* users = _users.Get()) {
            ++_templateAttempts;
            users->GetTreasureChestTemplates();
            return;
        }
    }
    // Start-up waits for this service: without templates no chest can be opened, but the game runs.
    platform::EngineLog::Error("[Lottery] getTreasureChestTemplates failed " +
                               std::to_string(_templateAttempts) + " times: the treasure chest stays closed");
    IsInitializedSelf(true);
}

const server::TreasureChestTemplate* LotteryManager::FirstTemplate() const {
    if (!_config || _config->Templates().empty()) {
        return nullptr;
    }
    // Points into _config, so it is valid only until a new answer replaces the templates or
    // DeInitializeSelf clears them.
    return &_config->Templates().front();
}

kernel::EpochTime LotteryManager::Now() const {
    return _clock != nullptr ? kernel::EpochTime::NOW(*_clock) : kernel::EpochTime(0);
}

void LotteryManager::SetLotteryBuildingData(park::BuildingDataProvider& building) {
    park::IInstanceManager* instances = _instances.Get();
    // A building in a foreign park is ignored and the earlier one stays. With no instance manager
    // the building is accepted.
    if (instances != nullptr && !instances->IsOwn()) {
        return;
    }
    _building = &building;
}

void LotteryManager::ForgetLotteryBuildingData(const park::BuildingDataProvider& building) {
    // Compared by address, so a building that leaves late cannot wipe out a newer one. _building
    // is a raw pointer, so a building has to be forgotten before it is destroyed.
    if (_building == &building) {
        _building = nullptr;
    }
}

const park::LotteryInfo* LotteryManager::Info() const {
    if (_building == nullptr || !_building->Data().LotteryInfo) {
        return nullptr;
    }
    return &*_building->Data().LotteryInfo;
}

std::int32_t LotteryManager::WaitMinutes(const park::LotteryInfo& info) const {
    const server::TreasureChestTemplate* chest = FirstTemplate();
    if (chest == nullptr) {
        return 0;
    }
    // With base 60, increase 30 and ceiling 240, 3 opened chests give 150 minutes and 8 give 300,
    // cut to 240. The sum is 64-bit so that a high counter doesn't overflow before the cut.
    const std::int64_t grown =
        static_cast<std::int64_t>(chest->SpawnBaseTime()) +
        static_cast<std::int64_t>(chest->SpawnIncreaseTime()) * info.TreasureChestsOpened;
    return static_cast<std::int32_t>(std::min<std::int64_t>(grown, chest->MaxTime()));
}

std::int64_t LotteryManager::GetRemainingSecondsToNextChest() const {
    const park::LotteryInfo* info = Info();
    if (info == nullptr || info->TreasureChestsOpened == 0 || !info->LastTreasureChest) {
        return 0;
    }
    // The wait is in minutes, the stamp in seconds: a chest opened at 1000 with a 2-minute wait
    // ends at 1120, so at 1100 there are 20 seconds left. Truncation makes less than one second
    // count as ready.
    const kernel::EpochTime end(info->LastTreasureChest->ToLong() + std::int64_t{WaitMinutes(*info)} * 60);
    return static_cast<std::int64_t>(std::trunc(end - Now()));
}

// Uses the same sum as GetRemainingSecondsToNextChest, so a change to one has to be made in the
// other.
kernel::EpochTime LotteryManager::GetEndDate() const {
    const park::LotteryInfo* info = Info();
    if (info == nullptr || info->TreasureChestsOpened == 0 || !info->LastTreasureChest) {
        return kernel::EpochTime(kYearOneSeconds);
    }
    return kernel::EpochTime(info->LastTreasureChest->ToLong() + std::int64_t{WaitMinutes(*info)} * 60);
}

std::int32_t LotteryManager::GetAcceleratePrice() const {
    const kernel::IGameConstants* constants = _constants.Get();
    const std::int32_t base = ConstantAsInt(constants, BasePriceConstant);
    const std::int32_t perHour = ConstantAsInt(constants, PerHourConstant);
    const float remaining = static_cast<float>(GetRemainingSecondsToNextChest());
    // The floor comes after the multiplication, so parts of an hour count: 5400 seconds at 5 per
    // hour are 7.5, charged as 7 on top of the base. An overdue chest gives a negative value,
    // which the max raises to 0, leaving the base alone.
    const float hours = remaining / 3600.0f * static_cast<float>(perHour);
    return base + static_cast<std::int32_t>(std::floor(std::max(0.0f, hours)));
}

server::VOPrice LotteryManager::GetAcceleratePriceObject() const {
    // Cut at 0 before the cast, since a negative price would wrap to a huge unsigned one.
    return server::VOPrice(static_cast<std::uint32_t>(std::max(0, GetAcceleratePrice())),
                           server::Currency::Premium);
}

platform::Subscription LotteryManager::OnCommandPendingChanged(std::function<void(bool)> callback) {
    return _eventCommandPending.Subscribe(std::move(callback));
}

void LotteryManager::SetPending(bool pending) {
    // Stored before the event, so a listener that asks CommandPending() gets the new value.
    _commandPending = pending;
    _eventCommandPending.Raise(pending);
}

bool LotteryManager::GetRewardActionAndCollect() {
    if (_building == nullptr || _commandPending) {
        platform::EngineLog::Warning("[Lottery] no chest to open now");
        return false;
    }
    if (!_building->Data().LotteryInfo) {
        _building->Data().LotteryInfo = park::LotteryInfo{};
    }
    // Goes up before Execute, because an answer arriving during the call lowers it through
    // OnLotteryMessage. Raised afterwards, it would stay up and block both commands.
    SetPending(true);
    // Must be owned by a shared_ptr: the command calls shared_from_this when its answer comes.
    auto command = std::make_shared<OpenTreasureChestCommand>(*this, *_building);
    if (!command->Execute().Ok()) {
        SetPending(false);
        return false;
    }
    return true;
}

void LotteryManager::OpenAccelerateLotteryPopup() {
    if (_building == nullptr) {
        return;
    }
    const kernel::ILoca* loca = _loca.Get();
    kernel::NotificationButton button(server::LocaText(loca, "button_buy"),
                                      [this](kernel::INotification& popup) {
                                          popup.Close();
                                          OnBought();
                                      });
    // Stays in use unless the product manager knows the building's product, whose skin then
    // replaces it.
    std::string image = "fast_forward";
    if (server::IProductManager* products = _products.Get();
        products != nullptr && !_building->Data().BuildingId.empty()) {
        if (const server::IProduct* product =
                products->GetProduct(kernel::MongoId(_building->Data().BuildingId))) {
            image = product->Skin();
        }
    }
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", {std::move(button)}),
        server::LocaText(loca, "accelerate_lottery_header"),
        server::LocaText(loca, "accelerate_lottery_text_description"), true, image,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->Price = GetAcceleratePriceObject();
    data->AdditionalImageNames = {"", "fast_forward"};
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data)));
    // OnBought does nothing without this price and clears it when used, so a second click after a
    // purchase finds nothing to charge.
    _price = GetAcceleratePriceObject();
}

void LotteryManager::OnBought() {
    if (_building == nullptr || !_price || _commandPending) {
        return;
    }
    // The price was fixed when the popup opened; a chest that became ready meanwhile costs nothing.
    if (GetRemainingSecondsToNextChest() < 1) {
        kernel::Logger::Log("[Lottery] the chest is ready already: nothing charged", kernel::LogLevel::Log);
        _price.reset();
        return;
    }
    if (!_building->Data().LotteryInfo) {
        _building->Data().LotteryInfo = park::LotteryInfo{};
    }
    auto command = std::make_shared<ResetChestTimerCommand>(*this, *_building, *_price);
    // The command made its own copy of the price, so this one can go.
    _price.reset();
    // Checked before the flag goes up, so a refusal here leaves nothing to undo.
    if (!command->ValidatePrice(false)) {
        return;
    }
    SetPending(true);
    if (server::IPaymentManager* payment = _payment.Get()) {
        payment->ExecuteRequest(*command);
    } else if (!command->Execute().Ok()) {
        SetPending(false);
        return;
    }
    // Executed() tells whether the payment manager really ran the command. One that didn't run
    // brings no answer to lower the flag.
    if (!command->Executed()) {
        SetPending(false);
    }
}

void LotteryManager::RestoreChest(park::LotteryInfo& info, const park::LotteryInfo& before,
                                  const std::string& command) {
    info = before;
    // The flag is unchanged here; the event lets listeners read the restored chest. The command's
    // LotteryMessage follows and lowers the flag.
    _eventCommandPending.Raise(_commandPending);
    server::RereadPlayerRecord(_userManager.Get(), command);
}

// Success and failure both end the wait, so the message is not examined.
void LotteryManager::OnLotteryMessage(const LotteryMessage&) {
    SetPending(false);
}

} // namespace mirelon::boosters
