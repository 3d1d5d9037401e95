/*
 * Collects entrance fees in three steps: each tick books new fees as pending, part of the pending
 * sum is handed to queued visitors as tickets, and a ticket is paid into the till when its visitor
 * arrives. _pendingMoney includes _moneyInQueue, and new fees pend only as far as the cap allows.
 * Time away skips the visitors and fills the till directly. Collecting starts at the pin, the menu
 * or a drag and either runs the command at once or first offers a bonus for a video; those later
 * handlers reach the module through a weak entity pointer.
 */
#include "features/buildings/money/TicketOfficeModule.h"

#include "features/buildings/money/CollectMoneyPin.h"
#include "features/buildings/money/CollectTicketOfficeCommand.h"
#include "features/buildings/money/CollectTicketOfficeMoneyNotificationData.h"
#include "features/buildings/money/IPushNotificationManager.h"
#include "features/buildings/money/StoreModule.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/StringUtils.h"
#include "movement/jobs/WorldActionSpot.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"
#include "ui/popups/BaseNotification.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mirelon::features {

namespace {

// The fixed cell above which the paid fees float up.
constexpr std::int32_t PaidTextCellX = 38;
constexpr std::int32_t PaidTextCellY = 30;
constexpr std::int64_t TickSeconds = 60;
// The time to full counts at most a day of ticks: a step too small to matter ends the count.
constexpr std::int64_t MaxTicksToFull = 24 * 60;

} // namespace

bool OffersTicketOfficeVideo(bool adReady, bool hideSetting, std::int64_t offeredBonus,
                             std::int32_t videosLeft) {
    return adReady && !hideSetting && offeredBonus >= 1 && videosLeft >= 1;
}

TicketOfficeModule::TicketOfficeModule(park::BuildingDataProvider& building, world::PinModule& pin,
                                       MoneyServices services)
    : _building(building), _pinModule(pin), _services(std::move(services)),
      _moneyPin(MakeMoneyPin(2, 0, 200)) {}

park::TicketOfficeInfo* TicketOfficeModule::TicketOfficeData() const {
    auto& record = _building.Data();
    return record.TicketOfficeInfo ? &*record.TicketOfficeInfo : nullptr;
}

std::string TicketOfficeModule::Name() const {
    return _building.TemplateId() + " " + _building.Id();
}

std::string TicketOfficeModule::Whole(double value) {
    return std::to_string(static_cast<std::int64_t>(std::floor(value)));
}

// A missing constants service reads as 0, and callers must cope with that: as the percentage of
// entering visitors, 0 stops the ticket queue.
float TicketOfficeModule::Constant(const char* key) const {
    const kernel::IGameConstants* constants = _services.Constants.Get();
    return constants != nullptr ? constants->GetNumber(key) : 0.0f;
}

void TicketOfficeModule::AdvanceSimulation(world::ParkState& state) {
    // Kept beyond the tick: CurrentSecondsToMaxMoney reads it and answers 0 until a first tick has
    // set it.
    _state = state.ParkStateData();
    park::TicketOfficeInfo* till = TicketOfficeData();
    if (till == nullptr) {
        return;
    }
    // Doubles, not floats: a till of billions keeps its last coins.
    const double money = till->Money;
    const auto maxMoney = static_cast<double>(till->MaxMoney);
    const auto visitors = static_cast<double>(_state->VisitorCount);
    const double increase = static_cast<double>(_state->TicketOfficeMoneyIncreasePerVisitor) * visitors;
    if (state.WasOffline()) {
        // Offline earnings skip the visitors.
        const double room = std::min(increase + money + _pendingMoney, maxMoney) - money - _pendingMoney;
        // Room is what the cap leaves once the pending fees are counted: with 900 in the till, 50
        // pending, an increase of 100 and a cap of 1000 it is 1000 - 900 - 50 = 50. The till gets
        // 50, and the 50 pending still fit.
        if (room > 0) {
            till->Money = money + room;
        }
        platform::EngineLog::Info("[TicketOffice] " + Name() + " took " + Whole(std::max(room, 0.0)) +
                                  " of an absence of " + Whole(_state->AbsentSeconds) + " s into its till: " +
                                  Whole(till->Money) + " of " + std::to_string(till->MaxMoney));
        return;
    }
    // Pending grows only as far as the cap leaves space beside the till: with 900 in the till, 50
    // pending, an increase of 100 and a cap of 1000 it becomes min(1050, 1000) - 900 = 100.
    _pendingMoney = std::min(_pendingMoney + increase + money, maxMoney) - money;

    const park::IInstanceManager* instances = _services.Instances.Get();
    if (instances == nullptr || !instances->IsOwn()) {
        return;
    }
    const auto& spots = ActionSpots();
    if (!spots || std::find(spots->begin(), spots->end(), nullptr) != spots->end()) {
        // The flag is shared with the missing visitor service below, so only the first of the two
        // causes is logged, and not one line per tick.
        if (!_loggedNoVisitors) {
            platform::EngineLog::Info("[TicketOffice] " + Name() + " pends " + Whole(_pendingMoney) +
                                      " in fees; it has no queue spot for entrance visitors");
            _loggedNoVisitors = true;
        }
        return;
    }
    // Only a percentage of the visitors, limited by MaxEnteringVisitors, queues up, and together
    // they carry the fee of all: with 200 visitors, 10 percent entering and 0.5 per visitor, 20
    // enter if the limit allows it, and each pays 0.5 * 60 * 200 / 20 = 300.
    const double entering =
        std::min(static_cast<double>(Constant(EnteringPercentConstant)) / 100.0 * visitors,
                 static_cast<double>(MaxEnteringVisitors));
    if (entering <= 0) {
        return;
    }
    const auto ticketPrice = static_cast<float>(static_cast<double>(Constant(MoneyPerVisitorConstant)) *
                                                60.0 * visitors / entering);
    if (!(ticketPrice > 0)) {
        return;
    }
    IEntranceVisitors* entrance = _services.Visitors.Get();
    if (entrance == nullptr) {
        if (!_loggedNoVisitors) {
            platform::EngineLog::Info("[TicketOffice] " + Name() + " pends " + Whole(_pendingMoney) +
                                      " in fees; no visitor service carries them to the till");
            _loggedNoVisitors = true;
        }
        return;
    }
    // Queued tickets are still part of pending, so they are taken off first: 1000 pending, 300
    // queued and a price of 300 give floor(700 / 300) = 2 new visitors. The rest waits for a later
    // tick, and a negative count skips the loop.
    const auto count = static_cast<std::int64_t>(std::floor((_pendingMoney - _moneyInQueue) / ticketPrice));
    for (std::int64_t i = 0; i < count; ++i) {
        // Booked before the call, so a visitor that reports back at once already finds its ticket
        // counted.
        _moneyInQueue += ticketPrice;
        entrance->EnqueueEntranceVisitor(ticketPrice, *this);
    }
}

void TicketOfficeModule::UpdateSimulation() {
    const park::TicketOfficeInfo* till = TicketOfficeData();
    if (till == nullptr) {
        return;
    }
    // A maximum of 5000 and a percentage of 20 give 1000; exactly 1000 already shows the pin,
    // while a store's pin needs more than its threshold.
    const double threshold =
        static_cast<double>(till->MaxMoney) / 100.0 * static_cast<double>(Constant(PinPercentageConstant));
    const bool show = till->Money >= threshold;
    if (show && !_pinShown) {
        platform::EngineLog::Info("[TicketOffice] " + Name() + " holds " + Whole(till->Money) + " of " +
                                  std::to_string(till->MaxMoney) + ": its coin pin shows");
    }
    _pinShown = show;
    if (show) {
        _pinModule.ShowPin(_moneyPin);
    } else {
        _pinModule.HidePin(_moneyPin);
    }
}

void TicketOfficeModule::CommitPinAction(world::PinConfig& pin) {
    if (&pin == &_moneyPin) {
        CollectMoney();
        // CollectMoney may have only opened the offer, with the till still full, so the pin is
        // hidden here too. UpdateSimulation shows it again while the till stays at the threshold.
        _pinModule.HidePin(_moneyPin);
    }
}

void TicketOfficeModule::HandleDragOver(const void* draggedObject) {
    if (IsCoinPinDrag(draggedObject)) {
        CollectMoney();
    }
}

void TicketOfficeModule::VisitorReachedTicketOffice(float ticketPrice) {
    const world::GameEntity* owner = Owner();
    park::TicketOfficeInfo* till = TicketOfficeData();
    // Dispose pays the queued tickets into the till itself, so a visitor arriving at a disposed
    // office must not pay a second time.
    if (owner == nullptr || owner->Disposed() || till == nullptr) {
        return;
    }
    // The ticket moves from pending to till and leaves their sum as it was: 500 in the till with
    // 300 pending and 300 queued becomes 600, 200 and 200 for a ticket of 100. Changing only some
    // of the three would upset the count of new visitors in AdvanceSimulation.
    till->Money += ticketPrice;
    _moneyInQueue -= ticketPrice;
    _pendingMoney -= ticketPrice;
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        bus->Publish(park::ShowTextEffectMessageMessage(
            _sender, std::to_string(static_cast<std::int64_t>(std::floor(ticketPrice))), {},
            world::Cell::GetCell(PaidTextCellX, PaidTextCellY), StoreModule::CoinIcon, false));
    }
}

float TicketOfficeModule::GetMoneyFillLevel() const {
    const park::TicketOfficeInfo* till = TicketOfficeData();
    return till != nullptr ? TillFillLevel(till->Money, static_cast<double>(till->MaxMoney)) : 0.0f;
}

std::int64_t TicketOfficeModule::CurrentSecondsToMaxMoney() const {
    const park::TicketOfficeInfo* till = TicketOfficeData();
    const IEntranceVisitors* entrance = _services.Visitors.Get();
    if (till == nullptr || !_state || entrance == nullptr) {
        return 0;
    }
    const double money = till->Money;
    const auto maxMoney = static_cast<double>(till->MaxMoney);
    // The estimated gain per tick uses the visitor service's maximum rather than the current
    // count, and is cut to the room left beside the till and the pending fees.
    const double step = std::min(_pendingMoney + money +
                                     static_cast<double>(_state->TicketOfficeMoneyIncreasePerVisitor) *
                                         static_cast<double>(entrance->CalcMaxVisitors(true)),
                                 maxMoney) -
                        money - _pendingMoney;
    if (step <= 0 || money >= maxMoney) {
        return 0;
    }
    std::int64_t seconds = 0;
    // Counts whole ticks: from 500 to a maximum of 1000 in steps of 200 the sum passes 500, 700
    // and 900, which is 3 ticks or 180 seconds. The second condition ends the count at 86400
    // seconds.
    for (double sum = money; sum < maxMoney && seconds < MaxTicksToFull * TickSeconds; sum += step) {
        seconds += TickSeconds;
    }
    return seconds;
}

void TicketOfficeModule::ApplyBonus(const park::VOUpgradeBonusTemplate& bonus) {
    if (bonus.Type != park::UpgradeBonusType::Money_Cap) {
        return;
    }
    if (park::TicketOfficeInfo* till = TicketOfficeData()) {
        till->MaxMoney += static_cast<std::int64_t>(bonus.Amount);
    }
}

const std::optional<std::vector<movement::IActionSpot*>>& TicketOfficeModule::ActionSpots() {
    // An absent, empty or null-holding list is searched for again on the next call; without a view
    // the list stays as it was.
    if (_actionSpots && !_actionSpots->empty() &&
        std::find(_actionSpots->begin(), _actionSpots->end(), nullptr) == _actionSpots->end()) {
        return _actionSpots;
    }
    world::GameEntity* owner = Owner();
    auto* view =
        owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
    if (view != nullptr) {
        std::vector<movement::IActionSpot*> spots;
        for (movement::WorldActionSpot* spot :
             view->Owner().GetComponentsInChildren<movement::WorldActionSpot>()) {
            spot->OwnerEntity(owner);
            spots.push_back(spot);
        }
        _actionSpots = std::move(spots);
    }
    return _actionSpots;
}

void TicketOfficeModule::Dispose() {
    // Visitors still under way will not be accepted any more, so their tickets are credited here.
    // Zeroing the sum afterwards keeps a second call from crediting them twice.
    if (park::TicketOfficeInfo* till = TicketOfficeData()) {
        till->Money += _moneyInQueue;
    }
    _moneyInQueue = 0;
}

std::vector<ui::ContextMenuInfoElementConfig> TicketOfficeModule::GetContextMenuInfoElementConfigs() {
    const kernel::ILoca* loca = _services.Loca.Get();
    const park::TicketOfficeInfo* till = TicketOfficeData();
    const std::string separator = ThousandsSeparator(loca);
    const auto money = till != nullptr ? static_cast<std::int64_t>(std::trunc(till->Money)) : 0;
    std::vector<ui::ContextMenuInfoElementConfig> rows;
    rows.emplace_back(kernel::StringUtils::FormatNumber(money, separator) + " / " +
                          kernel::StringUtils::FormatNumber(till != nullptr ? till->MaxMoney : 0, separator),
                      StoreModule::CoinIcon, "");
    rows.emplace_back(server::LocaText(loca, "upgrade_level") + " " +
                          std::to_string(_building.Data().UpgradeStage) + "/" +
                          std::to_string(_building.UpgradeTemplates().size()),
                      "upgrade", "");
    return rows;
}

std::vector<ui::ContextMenuButtonConfig> TicketOfficeModule::GetContextMenuButtonConfigs() {
    if (Owner() == nullptr) {
        return {};
    }
    const park::TicketOfficeInfo* till = TicketOfficeData();
    std::weak_ptr<world::GameEntity> entity = Owner()->shared_from_this();
    std::vector<ui::ContextMenuButtonConfig> buttons;
    // The condition on the till is worked out once, when the config is built: it is true for a
    // till above 1. The handler looks the office up again on each click and hides the pin itself,
    // as CollectMoney may only open the offer.
    buttons.emplace_back(
        "button_collect", StoreModule::CoinIcon,
        [entity](ui::ContextMenuButton&) {
            if (const auto held = entity.lock()) {
                if (auto* office = held->GetModule<TicketOfficeModule>()) {
                    office->CollectMoney();
                    office->_pinModule.HidePin(office->_moneyPin);
                }
            }
        },
        till != nullptr && till->Money > 1, "", "tt_context_menu_collect_money_text", true, -1.0f);
    return buttons;
}

std::vector<ui::ContextMenuBaseButtonConfig> TicketOfficeModule::GetContextMenuBaseButtonConfigs() {
    return {};
}

// Chooses between offering a video bonus and collecting at once; in either case the sound plays.
// The total computed here only sizes the offer: the command is given the building, not the amount.
void TicketOfficeModule::CollectMoney() {
    const park::TicketOfficeInfo* till = TicketOfficeData();
    if (till != nullptr && till->Money > 0) {
        std::int64_t total = static_cast<std::int64_t>(std::floor(till->Money));
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            if (const auto* premium = locator->GetService<park::IPremiumAccountBonusManager>()) {
                if (const auto bonus =
                        premium->GetActiveBalanceBonus(park::PremiumBalanceBonusType::TicketOffice)) {
                    total += bonus->GetBonusAmount(total);
                }
            }
        }
        const float multiplier = Constant(BonusMultiplierConstant);
        // A multiplier of 0.5 on a total of 1001 offers 500. With a multiplier of 0 the offer
        // falls below 1, and OffersTicketOfficeVideo turns it down.
        const auto offered = static_cast<std::int64_t>(std::floor(multiplier * static_cast<float>(total)));
        const park::IVideoAdsManager* videos = _services.VideoAds.Get();
        const server::ISettingsManager* settings = _services.Settings.Get();
        const bool hide = settings != nullptr && settings->Settings() != nullptr &&
                          settings->Settings()->HideCollectTicketOfficeBonusMoneyPopup();
        if (videos != nullptr &&
            OffersTicketOfficeVideo(videos->MayShowAd(), hide, offered, videos->BonusVideosLeft())) {
            ShowOffer(offered);
        } else {
            CollectTicketOffice(false);
        }
        if (server::ISoundManager* sound = _services.Sound.Get()) {
            sound->PlaySound(StoreModule::CollectSound, server::SoundType::SFX);
        }
    }
    // No local-notification service exists to clear the till reminders from.
}

void TicketOfficeModule::CollectTicketOffice(bool watchedVideo) {
    std::make_shared<CollectTicketOfficeCommand>(_building, _services.VideoAds.Get(), watchedVideo)
        ->Execute();
    _pinModule.HidePin(_moneyPin);
    _pinShown = false;
    // The till is empty again: the phone's "till full" reminder, and every other, is withdrawn
    // until the next pause schedules them anew.
    if (features::IPushNotificationManager* reminders = _services.Reminders.Get()) {
        reminders->ClearNotifications();
    }
}

// Takes no money itself when the popup can be shown; that is left to the handlers set below.
// Cancelling collects without the bonus, and so does an office that lacks a bus or an owner and
// therefore cannot open the popup.
void TicketOfficeModule::ShowOffer(std::int64_t offeredBonus) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (auto* input = locator->GetService<kernel::IInputManager>()) {
            input->StopInputMode(kernel::InputModeStop::Cancel);
        }
    }
    kernel::IMessageBus* bus = _services.Bus.Get();
    if (bus == nullptr || Owner() == nullptr) {
        CollectTicketOffice(false);
        return;
    }
    const kernel::ILoca* loca = _services.Loca.Get();
    // The popup may outlive the office: its handlers act only while the office exists.
    std::weak_ptr<world::GameEntity> entity = Owner()->shared_from_this();
    // Shared by the video and cancel handlers: it answers null for an entity that is gone or
    // already disposed, and the handler then does nothing.
    auto office = [entity]() -> TicketOfficeModule* {
        const auto held = entity.lock();
        return held != nullptr && !held->Disposed() ? held->GetModule<TicketOfficeModule>() : nullptr;
    };
    park::IVideoAdsManager* videos = _services.VideoAds.Get();
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(loca, "popup_button_collect_ticket_office_money_show_video"),
        [office, videos](kernel::INotification& popup) {
            popup.Close();
            if (videos == nullptr) {
                return;
            }
            videos->ShowVideoAd(
                [office] {
                    if (TicketOfficeModule* module = office()) {
                        module->VideoAddWatchedSuccessCallback();
                    }
                },
                [office] {
                    if (TicketOfficeModule* module = office()) {
                        module->VideoAddWatchedFailedCallback();
                    }
                });
        })};
    auto data = std::make_shared<CollectTicketOfficeMoneyNotificationData>(
        kernel::NotificationConfig(PopupType, std::move(buttons)),
        server::LocaText(loca, "popup_collect_ticket_office_bonus_money_title"),
        kernel::StringUtils::FormatNumber(offeredBonus, ThousandsSeparator(loca)), true);
    data->ShowToggle = true;
    data->ToggleText = server::LocaText(loca, "popup_hide_ticket_office_bonus_money_popup_toggle");
    server::ISettingsManager* settings = _services.Settings.Get();
    // The settings record is fetched when this handler runs, not when the popup opens, so the
    // toggle is written to the record current at that time. CollectMoney reads it on the next
    // collection and skips the offer if it is on.
    data->OnClose = [settings](kernel::INotification& popup) {
        auto* view = dynamic_cast<ui::StandardNotification*>(&popup);
        if (settings == nullptr || view == nullptr || view->Toggle == nullptr) {
            return;
        }
        std::shared_ptr<server::Settings> record = settings->Settings();
        if (record == nullptr) {
            return;
        }
        record->HideCollectTicketOfficeBonusMoneyPopup(view->Toggle->IsOn());
        settings->SaveSettings(record);
    };
    data->OnCancel = [office](kernel::INotification&) {
        if (TicketOfficeModule* module = office()) {
            module->CollectTicketOffice(false);
        }
    };
    // The data is moved into the message, so its toggle and handlers must be set before this line.
    bus->Publish(kernel::ShowPopupMessage(_sender, PopupType, std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

} // namespace mirelon::features
