/*
 * Runs the booster event from its HUD button to a purchase, and supplies the DNA discount and
 * amber bonus of the event running now. The button or OpenBoosterEventWindow wraps the event in a
 * BoosterEventWindowAction; the window reads its texts, offers and countdown from that action and
 * hands the offers to cells through a list provider. A cell keeps its own copy of an offer and
 * either navigates to the booster window or asks for confirmation and then runs the buy command. A
 * change in the player's boosters comes back as a BoosterChangedMessage, on which the window
 * refills its list. The DNA rules work without the window: they look up the running event on
 * request and cache what they derive from it.
 */
#include "boosters/events/BoosterEventWindow.h"

#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "boosters/BoosterRecords.h"
#include "boosters/BoosterWindow.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/Loca.h"
#include "guidance/events/EventManager.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/news/NewsHost.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <utility>

namespace mirelon::boosters {

namespace {

// Labels are bound from the scene and may be absent; a missing one is skipped, so callers pass
// their fields unchecked.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

std::int64_t Now(const kernel::DateUtils* clock) {
    return clock != nullptr ? kernel::EpochTime::FromDelta(0, *clock).ToLong() : 0;
}

} // namespace

// List order decides when several booster events overlap. Both ends are inclusive: with a start of
// 100 and an end of 200, the event runs at 100 and at 200 but not at 201. Events of other classes
// and null entries fail the cast and are passed over.
std::shared_ptr<guidance::BoosterEvent>
FirstRunningBoosterEvent(const std::vector<std::shared_ptr<guidance::VOEventTemplate>>& events,
                         std::int64_t now) {
    for (const auto& event : events) {
        auto booster = std::dynamic_pointer_cast<guidance::BoosterEvent>(event);
        if (booster != nullptr && booster->StartDate.ToLong() <= now && now <= booster->EndDate.ToLong()) {
            return booster;
        }
    }
    return nullptr;
}

std::shared_ptr<guidance::BoosterEvent> FirstRunningBoosterEvent(const server::IEventManager* events,
                                                                 const kernel::DateUtils* clock) {
    const auto* manager = dynamic_cast<const guidance::EventManager*>(events);
    // The active list belongs to the concrete EventManager, so another implementation of the
    // interface yields none, as does a list that is not set yet. The clock is checked here because
    // Now would turn a missing one into time 0 and compare the dates with that.
    if (manager == nullptr || !manager->Active().has_value() || clock == nullptr) {
        return nullptr;
    }
    return FirstRunningBoosterEvent(*manager->Active(), Now(clock));
}

// Without an event nothing is published. The action shares ownership of the event, so the event
// lives at least as long as the action does.
void OpenBoosterEventWindow(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                            std::shared_ptr<guidance::BoosterEvent> event) {
    if (event == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.TypedWindowAction = std::make_shared<BoosterEventWindowAction>(std::move(event));
    bus.Publish(
        kernel::Navigate(sender, BoosterEventWindow::WindowName, kernel::NavigateAction::Show, options));
}

void BoosterEventButton::OnAwake() {
    EventButton::OnAwake();
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void BoosterEventButton::OpenEventWindow() {
    // A template of another class gives an action without an event, as every event button does.
    auto event = std::dynamic_pointer_cast<guidance::BoosterEvent>(
        std::const_pointer_cast<guidance::VOEventTemplate>(_event));
    // The button holds its template as const while the action stores a mutable event, hence the
    // const cast above. With a null event the window still opens, but WindowActionInit stops
    // before filling anything.
    Open(BoosterEventWindow::WindowName, std::make_shared<BoosterEventWindowAction>(std::move(event)));
}

// --- offer cell -----------------------------------------------------------------------------------

void EventBoosterViewModel::OnAwake() {
    PublishOperation("BuyOrOpenBooster", [this](const ui::BinderParameters&) { BuyOrOpenBooster(); });
}

void EventBoosterViewModel::Init() {
    ViewModelBehavior::Init();
    // A cell that was given its offer before Init stays visible; one still without an offer hides
    // until Booster supplies it.
    if (!_offer) {
        Owner().SetActive(false);
    }
}

// Looked up at each use rather than stored; callers must handle null.
BoosterManager* EventBoosterViewModel::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<BoosterManager>() : nullptr;
}

void EventBoosterViewModel::Booster(const guidance::EventBooster* offer) {
    if (offer == nullptr) {
        _offer.reset();
        Owner().SetActive(false);
        return;
    }
    // The offer is copied, so the cell does not depend on the list element it was filled from. It
    // is stored before Refresh, which does nothing without it.
    _offer = *offer;
    Owner().SetActive(true);
    Refresh();
}

std::int32_t EventBoosterViewModel::UnopenedCount() const {
    const BoosterManager* manager = Manager();
    if (manager == nullptr || !_offer) {
        return 0;
    }
    // Opened boosters waiting to be redeemed are left out. With one fresh, one opened and one
    // redeemed booster of the template, the count is 1.
    return static_cast<std::int32_t>(std::count_if(
        manager->GetCurrentUserBoosters().begin(), manager->GetCurrentUserBoosters().end(),
        [this](const auto& b) { return b->TemplateID == _offer->BoosterId && !b->Opened && !b->Redeemed; }));
}

void EventBoosterViewModel::Refresh() {
    if (!_offer) {
        return;
    }
    const std::string& id = _offer->BoosterId;
    SetText(_header, std::to_string(_offer->BoosterAmount) + "x " + content::Loca::Get(id + "_name"));
    const std::string_view outline = LooksOfTemplate(id).HeaderOutline;
    if (!outline.empty()) {
        _headerOutline = std::string(outline);
    }
    if (_headerBanner != nullptr) {
        const std::string banner = "banner_bg_" + id;
        // A template without a banner sprite of its own falls back to the common in-game banner.
        // When no SpriteExists check is set, the template's own name is used as it is.
        _headerBanner->SetSprite(!SpriteExists || SpriteExists(banner) ? banner : "banner_bg_booster_ingame");
    }
    if (_chestImage != nullptr) {
        _chestImage->SetSprite("chest_closed_" + id);
    }
    // Only quantity_discount has the gain-and-amount text; every other banner type is shown as a
    // percentage. The argument lists alternate placeholder name and value, so the pairs must stay
    // in order.
    if (_offer->BannerType != guidance::EventBannerType::quantity_discount) {
        SetText(
            _discountBannerText,
            content::Loca::Get("booster_event_percent_discount_banner_text",
                               std::vector<std::string>{
                                   "percent", _offer->ReadBannerParams(guidance::BannerParamType::Percent)}));
    } else {
        SetText(_discountBannerText,
                content::Loca::Get(
                    "booster_event_quantity_discount_banner_text",
                    std::vector<std::string>{
                        "gainAmount", _offer->ReadBannerParams(guidance::BannerParamType::GainAmount),
                        "amount", _offer->ReadBannerParams(guidance::BannerParamType::Amount)}));
    }
    const std::int32_t unopened = UnopenedCount();
    if (_openButtonContainer != nullptr) {
        // The count only controls whether the open button is visible. BuyOrOpenBooster makes its
        // own, wider ownership check, so a hidden container does not mean that the operation would
        // buy.
        _openButtonContainer->SetActive(unopened > 0);
    }
    SetText(_openButtonText,
            content::Loca::Get("button_open_booster",
                               std::vector<std::string>{"amount", std::to_string(unopened)}));
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(_offer->Price);
    }
}

// Ends in one of two ways: an unredeemed booster of the template leads to the booster window,
// otherwise a confirmation popup is shown whose OK button calls ConfirmBuy. Nothing is bought here
// directly.
void EventBoosterViewModel::BuyOrOpenBooster() {
    const BoosterManager* manager = Manager();
    if (_bus == nullptr || manager == nullptr || !_offer) {
        return;
    }
    const std::string& id = _offer->BoosterId;
    const auto& held = manager->GetCurrentUserBoosters();
    // Opened boosters count as owned here, unlike in UnopenedCount. A player whose only booster of
    // the template is opened but not redeemed has an unopened count of 0, yet is sent to the
    // booster window instead of the purchase popup.
    const bool owned = std::any_of(held.begin(), held.end(),
                                   [&id](const auto& b) { return b->TemplateID == id && !b->Redeemed; });
    if (owned) {
        // The first fresh booster of the template; none when every unredeemed one is opened, and
        // then the booster window shows its buy view.
        std::shared_ptr<VOBooster> booster;
        for (const auto& b : held) {
            // A booster whose ID is null is not handed to the window, even when it is neither
            // opened nor redeemed.
            if (b->TemplateID == id && !b->BoosterID.IsNull() && !b->Opened && !b->Redeemed) {
                booster = b;
                break;
            }
        }
        kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
        options.TypedWindowAction = std::make_shared<BoosterWindowAction>(std::move(booster));
        _bus->Publish(
            kernel::Navigate(_sender, BoosterWindow::WindowName, kernel::NavigateAction::Show, options));
        return;
    }
    // The popup can outlive the cell, for example when the list is redrawn while it is open. The
    // button therefore holds a scene reference and checks it: with the cell gone nothing is
    // bought, but the popup still closes.
    auto self = platform::RefTo(*this);
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        content::Loca::Get("alert_button_ok"), [self](kernel::INotification& popup) {
            if (EventBoosterViewModel* cell = self.Get()) {
                cell->ConfirmBuy();
            }
            popup.Close();
        })};
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        content::Loca::Get("buy_booster_popup_title"), content::Loca::Get("buy_booster_popup_text"), true,
        "chest_closed_" + id, kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The popup shows the same price that ConfirmBuy later passes to the command, as both read it
    // from the cell's offer.
    data->Price = _offer->Price;
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data),
                                           {0.0f, true, false}));
}

void EventBoosterViewModel::ConfirmBuy() {
    BoosterManager* manager = Manager();
    if (manager == nullptr || !_offer) {
        return;
    }
    // Copied: the purchase changes the boosters, which redraws the list and replaces this cell.
    const guidance::EventBooster offer = *_offer;
    // Copied for the same reason, since the log line below still needs the ID after the purchase.
    const std::string eventId = EventId;
    auto* payments =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
    auto command = std::make_shared<BuyEventBoosterCommand>(
        eventId, EventBoosterOffer{offer.Id, offer.BoosterAmount, offer.BoosterId}, offer.Price, 1, *manager);
    // With a payment manager the command goes through its request handling; without one it is
    // executed directly.
    if (payments != nullptr) {
        payments->ExecuteRequest(*command);
    } else {
        command->Execute();
    }
    // Read as soon as the call above returns, so the purchase is logged only if the command counts
    // as executed by then.
    if (command->Executed()) {
        platform::EngineLog::Info("[Boosters] event " + eventId + ": offer " + offer.Id + " bought, " +
                                  std::to_string(command->Boosters().size()) + " " + offer.BoosterId +
                                  " boosters");
    }
}

// --- window -----------------------------------------------------------------------------------------

BoosterEventWindow::BoosterEventWindow() = default;
// Defined here and not in the header, where ListProvider is only forward-declared: deleting the
// provider held by the unique_ptr needs the complete type.
BoosterEventWindow::~BoosterEventWindow() = default;

void BoosterEventWindow::OnAwake() {
    WindowWithAction::OnAwake();
    PublishOperation("OnClickToDnaWindow", [this](const ui::BinderParameters&) { OnClickToDnaWindow(); });
}

void BoosterEventWindow::RegisterServices() {
    WindowWithAction::RegisterServices();
    // Without a locator these stay null and the window still opens: no clock means no countdown,
    // and no host means no pictures.
    if (_serviceLocator != nullptr) {
        _clock = _serviceLocator->GetService<kernel::DateUtils>();
        _imageCache = _serviceLocator->GetService<content::MirelonTextureCache>();
        _host = _serviceLocator->GetService<ui::INewsHost>();
    }
}

void BoosterEventWindow::FillList() {
    const guidance::BoosterEvent* event =
        _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (!_provider || event == nullptr) {
        return;
    }
    // The update delegate appends each cell it fills, so the old pointers must go first; otherwise
    // Cells would list cells twice or keep ones that have been replaced.
    _cells.clear();
    _provider->UpdateData(event->Boosters);
}

void BoosterEventWindow::WindowActionInit() {
    WindowWithAction::WindowActionInit();
    // The provider is created once and reused when the window is initialised again with another
    // action. Without a list config there is none, and FillList then does nothing.
    if (!_provider && _boosterListConfig != nullptr) {
        _provider = std::make_unique<ui::ListProvider<guidance::EventBooster, EventBoosterViewModel>>(
            *_boosterListConfig);
        _provider->UpdateDelegate = [this](EventBoosterViewModel& cell, const guidance::EventBooster& offer) {
            // An offer does not name its event, so the cell gets the ID separately for ConfirmBuy.
            // It is read from the current action at fill time, which keeps it right when the
            // provider is reused for another event.
            cell.EventId = _windowAction != nullptr && _windowAction->CurrentEvent
                               ? _windowAction->CurrentEvent->Id
                               : "";
            cell.Booster(&offer);
            _cells.push_back(&cell);
        };
    }
    const guidance::BoosterEvent* event =
        _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr) {
        return;
    }
    if (_bus != nullptr) {
        // A purchase or an opened booster changes the unopened counts, so the whole list is filled
        // again. The token is kept in a member because DeInit ends the subscription by clearing
        // it.
        _boosterChanged = _bus->Subscribe<kernel::BoosterChangedMessage>(
            [this](const kernel::BoosterChangedMessage&) { FillList(); });
    }
    SetText(_titleText, event->Name());
    // The event stores both values as percentages of the normal amount, while the texts show the
    // difference from 100. An AmberBonus of 150 reads as a bonus of 50, and a CompletionDiscount
    // of 80 as a discount of 20.
    SetText(_amberBonusText,
            content::Loca::Get("booster_window_amber_bonus",
                               std::vector<std::string>{"bonus", std::to_string(event->AmberBonus - 100)}));
    SetText(_dnaBonusText,
            content::Loca::Get(
                "booster_window_completion_discount",
                std::vector<std::string>{"discount", std::to_string(100 - event->CompletionDiscount)}));
    FillList();
    platform::EngineLog::Info("[Boosters] booster event window: " + event->Id + " with " +
                              std::to_string(event->Boosters.size()) + " offers");
    // Both pictures start hidden, so no empty or outdated image shows while the textures load.
    // Without an asset host address nothing is loaded and they stay hidden.
    for (platform::Image* picture : {_background, _backgroundDeco}) {
        if (picture != nullptr) {
            picture->Owner().SetActive(false);
        }
    }
    const std::string cdn = _host != nullptr ? _host->CdnUrl() : std::string();
    if (!cdn.empty()) {
        platform::SceneRef<BoosterEventWindow> self = platform::RefTo(*this);
        // Attach comes before the loads because it supplies the cache and the callbacks they use.
        // Both callbacks go through a scene reference, as a texture may arrive after the window is
        // gone. One callback serves both pictures and tells them apart by address: whatever is not
        // the background goes to the decoration.
        _pictures.Attach(
            _imageCache,
            [self, cdn](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                if (BoosterEventWindow* window = self.Get()) {
                    guidance::ShowPicture(
                        url == cdn + BackgroundPath ? window->_background : window->_backgroundDeco, texture);
                }
            },
            [self] {
                if (BoosterEventWindow* window = self.Get()) {
                    window->Close(CloseType::NeverAnimate, false);
                }
            });
        _pictures.Load(cdn + BackgroundPath);
        _pictures.Load(cdn + DecorationPath);
    }
    StartTimer(1.0f);
    // Fills the countdown at once instead of leaving it blank until the first tick. It comes last
    // because it closes the window straight away when the event's removal time has passed.
    OnTimerTick();
}

// Pictures, subscription and timer are released before the base class tears down, so none of them
// reaches a window that is being closed. The list provider is kept for the next opening.
void BoosterEventWindow::DeInit() {
    _pictures.Detach();
    _boosterChanged = {};
    StopTimer();
    WindowWithAction::DeInit();
}

void BoosterEventWindow::OnTimerTick() {
    const guidance::BoosterEvent* event =
        _windowAction != nullptr ? _windowAction->CurrentEvent.get() : nullptr;
    if (event == nullptr || _clock == nullptr) {
        return;
    }
    // The countdown runs to RemoveDate, whereas FirstRunningBoosterEvent goes by EndDate, so the
    // window's closing and the end of the DNA rules are separate moments. At 1 second left the
    // text is still shown; at 0 or below the window closes.
    const std::int64_t remaining = event->RemoveDate.GetRemainingSecondsWithNegatives(*_clock);
    if (remaining < 1) {
        OnCloseClicked();
        return;
    }
    SetText(_timerText, content::Loca::Get("popup_special_offer_countdown") + ": " +
                            guidance::EventCountdownText(remaining));
}

void BoosterEventWindow::OnClickToDnaWindow() {
    if (_bus != nullptr) {
        _bus->Publish(kernel::Navigate(_sender, "DNAWindow", kernel::NavigateAction::Show,
                                       kernel::ModalWithFadeInAndAdvisor()));
    }
}

// --- DNA rules --------------------------------------------------------------------------------------

namespace {

// Copies its numbers from the event and keeps no reference to it. Prices are computed from the
// stored percentages, while the advisor text uses the differences from 100: a CompletionDiscount
// of 80 and an AmberBonus of 150 give "discount" 20 and "bonus" 50, the same figures as in the
// window.
class Rules final : public features::IDnaBoosterEvent {
public:
    explicit Rules(const guidance::BoosterEvent& event)
        : _rules(event.CompletionDiscount, event.AmberBonus), _bonus(event.AmberBonus - 100),
          _discount(100 - event.CompletionDiscount) {}
    server::VOPrice GetDiscountedCompletionPrice(const server::VOPrice& price) const override {
        return _rules.GetDiscountedCompletionPrice(price);
    }
    server::VOPrice GetBonussedAmberGain(const server::VOPrice& gain) const override {
        return _rules.GetBonussedAmberGain(gain);
    }
    std::string GetDnaAdvisorDescription() const override {
        return content::Loca::Get(
            "advisor_hint_dna_window_booster_event",
            std::vector<std::string>{"bonus", std::to_string(_bonus), "discount", std::to_string(_discount)});
    }
    std::optional<std::int32_t> AmberBonusPercent() const override { return _rules.AmberBonusPercent(); }

private:
    features::DnaBoosterEventRules _rules;
    std::int32_t _bonus;
    std::int32_t _discount;
};

} // namespace

std::unique_ptr<features::IDnaBoosterEvent> DnaRulesOf(const guidance::BoosterEvent& event) {
    return std::make_unique<Rules>(event);
}

BoosterEventDnaRules::BoosterEventDnaRules(kernel::Later<server::IEventManager> events,
                                           kernel::Later<kernel::DateUtils> clock)
    : _events(events), _clock(clock) {}

// Looks up the running event on every call, so the rules end with the event without a timer. The
// returned pointer belongs to this object and is valid only until a call finds another event or
// none; callers should not store it.
const features::IDnaBoosterEvent* BoosterEventDnaRules::ActiveBoosterEvent() const {
    std::shared_ptr<guidance::BoosterEvent> event = FirstRunningBoosterEvent(_events.Get(), _clock.Get());
    if (event == nullptr) {
        _event.reset();
        _rules.reset();
        return nullptr;
    }
    // Compared by pointer, so a reloaded event object gets fresh rules even if its ID is the same.
    // Holding the old event in _event also keeps its address from being reused by a new one, which
    // would make outdated rules look current.
    if (event != _event) {
        _event = event;
        _rules = DnaRulesOf(*event);
    }
    return _rules.get();
}

void AddBoosterEventServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto rules = std::make_shared<BoosterEventDnaRules>(kernel::Later<server::IEventManager>(services),
                                                            kernel::Later<kernel::DateUtils>(services));
        // The registry receives a plain pointer, so the returned shared_ptr is what keeps the
        // rules alive. The Later handles put off fetching the event manager and clock until
        // ActiveBoosterEvent is called, so neither has to exist yet.
        services.RegisterInstance<features::IDnaBoosterEvents>(std::nullopt, rules.get());
        return rules;
    });
}

void RegisterBoosterEventViews(platform::ComponentRegistry& registry) {
    // Registered under the same WindowName that the navigation messages use, so the two cannot
    // drift apart.
    platform::RegisterComponent<BoosterEventWindow>(registry, BoosterEventWindow::WindowName);
    platform::RegisterComponent<EventBoosterViewModel>(registry, "EventBoosterViewModel");
    platform::RegisterComponent<BoosterEventButton>(registry, "BoosterEventButton");
}

} // namespace mirelon::boosters
