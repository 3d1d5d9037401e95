/*
 * Shows the player's event currency on the decoration event's HUD button and opens the event or
 * the end window on a tap. Setup makes the button the target of collected currency and subscribes
 * to balance changes and open requests, and DeInit drops both subscriptions. The balance arrives
 * by message when it changes and is read from the provider on Refresh. The target is shared
 * between buttons and also decides which of them answers an open request.
 */
#include "guidance/events/DecoEventViews.h"

#include "guidance/events/EventDecorations.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IBalanceProvider.h"

namespace mirelon::guidance {

namespace {

// A missing text is recognised by Get returning the key itself, and is replaced by a dot.
std::string ThousandsSeparator(const kernel::ILoca* loca) {
    static constexpr std::string_view Key = "string_format_separator_thousand";
    if (loca == nullptr) {
        return ".";
    }
    std::string separator = loca->Get(Key);
    return separator == Key ? std::string(".") : separator;
}

} // namespace

void DecoEventButton::OnAwake() {
    EventButton::OnAwake();
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void DecoEventButton::RegisterServices() {
    EventButton::RegisterServices();
    _balance = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
    _loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
}

void DecoEventButton::Setup(std::shared_ptr<const VOEventTemplate> eventTemplate,
                            EventButtonsWidget* widget) {
    // The base runs first because everything below reads _event. For another event type the button
    // gets no new name, target or subscriptions.
    EventButton::Setup(std::move(eventTemplate), widget);
    if (dynamic_cast<const DecoEvent*>(_event.get()) == nullptr) {
        return;
    }
    // Named after its event, so a scripted tour can tell two decoration events' buttons apart.
    Owner().SetName("DecoEventButton_" + _event->Id);
    // The icon if bound, else the whole button. The open request handler compares against the same
    // choice, so both must change together.
    DecoEventCurrencyTarget::Set(_icon != nullptr ? _icon->Owner() : Owner());
    if (_bus != nullptr) {
        _balanceChanged = _bus->Subscribe<server::BalanceChangedMessage>(
            [this](const server::BalanceChangedMessage& message) {
                const std::int64_t now = message.NewBalance().GetBalance(server::Currency::Event);
                const auto& old = message.OldBalance();
                // Skips changes to other currencies: an event balance of 120 before and after
                // redraws nothing. Without an old balance the new one is shown anyway.
                if (!old || old->GetBalance(server::Currency::Event) != now) {
                    ShowBalance(now);
                }
            });
        // An event-reward task condition's tap opens the window, as a tap on the button does.
        // Only the button set up last answers, as it is also the currency's target.
        _openRequested = _bus->Subscribe<server::OpenDecoEventWindowMessage>(
            [this](const server::OpenDecoEventWindowMessage&) {
                if (DecoEventCurrencyTarget::Current() == (_icon != nullptr ? &_icon->Owner() : &Owner())) {
                    OpenEventWindow();
                }
            });
    }
}

void DecoEventButton::Rebind(std::shared_ptr<const VOEventTemplate> eventTemplate) {
    EventButton::Rebind(std::move(eventTemplate));
    if (dynamic_cast<const DecoEvent*>(_event.get()) != nullptr) {
        // The subscriptions need no renewal, as OpenEventWindow reads _event at the time of the
        // tap.
        DecoEventCurrencyTarget::Set(_icon != nullptr ? _icon->Owner() : Owner());
    }
}

void DecoEventButton::DeInit() {
    EventButton::DeInit();
    // The handlers capture this, so their tokens are cleared along with the button.
    _balanceChanged = {};
    _openRequested = {};
}

void DecoEventButton::Refresh() {
    EventButton::Refresh();
    // Shows 0 while there is no balance provider.
    ShowBalance(_balance != nullptr ? _balance->Balance().GetBalance(server::Currency::Event) : 0);
}

void DecoEventButton::ShowBalance(std::int64_t amount) {
    // Uses the label that otherwise holds the countdown; the empty OnTimerTick keeps a tick from
    // overwriting the amount.
    if (_timeText != nullptr) {
        _timeText->SetText(kernel::StringUtils::FormatNumber(amount, ThousandsSeparator(_loca)));
    }
}

void DecoEventButton::OpenEventWindow() {
    auto event = std::dynamic_pointer_cast<DecoEvent>(std::const_pointer_cast<VOEventTemplate>(_event));
    if (event == nullptr || _clock == nullptr) {
        return;
    }
    // At exactly the end date the comparison is already false, so the end window opens.
    const bool collecting = event->EndDate > kernel::EpochTime::NOW(*_clock);
    Open(collecting ? EventWindowType : EndWindowType, std::make_shared<DecoEventWindowAction>(event));
}

} // namespace mirelon::guidance
