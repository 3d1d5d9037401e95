/*
 * Keeps the piggy bank's HUD button in step with the player's spending, from three sides:
 * initialisation shows the payout, the timer tick runs the countdown, and balance messages start
 * the coin flight. The payout is asked from the event manager whenever it is needed;
 * _currentPayout remembers the last one taken over. It is -1 until the first payout is shown, and
 * both the check for a full piggy bank and the update routine compare against it. The routine
 * outlives the call that starts it, so it reaches the button through a SceneRef.
 */
#include "guidance/events/PiggyBankViews.h"

#include "content/localisation/Loca.h"
#include "guidance/events/EventManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "tasks/engine/ui/TaskBarViewModel.h"

#include <algorithm>

namespace mirelon::guidance {

namespace {

std::string Formatted(std::int64_t amount) {
    const std::string separator = content::Loca::Has("string_format_separator_thousand")
                                      ? content::Loca::Get("string_format_separator_thousand")
                                      : std::string(".");
    return kernel::StringUtils::FormatNumber(amount, separator);
}

} // namespace

void PiggyBankEventButton::OnAwake() {
    EventButton::OnAwake();
    PublishOperation("OpenEventWindow", [this](const ui::BinderParameters&) { OpenEventWindow(); });
}

void PiggyBankEventButton::RegisterServices() {
    EventButton::RegisterServices();
    _userManager = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
}

// Null when the event manager is missing or is another implementation; ComputePayout then falls
// back to 0.
const EventManager* PiggyBankEventButton::Manager() const {
    return dynamic_cast<const EventManager*>(_eventManager);
}

const PiggyBankEvent* PiggyBankEventButton::PiggyBank() const {
    return dynamic_cast<const PiggyBankEvent*>(_event.get());
}

// Without a user the piggy bank counts as not collected, so missing account data alone does not
// hide the button.
bool PiggyBankEventButton::Collected() const {
    const server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    return user != nullptr && user->PiggyBank().Collected();
}

std::int32_t PiggyBankEventButton::ComputePayout() const {
    const EventManager* manager = Manager();
    const PiggyBankEvent* bank = PiggyBank();
    return manager != nullptr && bank != nullptr ? manager->GetCurrentPayout(*bank) : 0;
}

// The number is stored even when there is no label, because later balance changes are compared
// with it.
void PiggyBankEventButton::ShowPayout() {
    _currentPayout = ComputePayout();
    if (_payout != nullptr) {
        _payout->SetText(Formatted(_currentPayout));
    }
}

void PiggyBankEventButton::Init() {
    if (Collected()) {
        Deactivate();
    }
    EventButton::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<server::BalanceChangedMessage>(
            [this](const server::BalanceChangedMessage& message) { OnBalanceChanged(message); }));
    }
    // When no piggy-bank event is set yet, _currentPayout stays -1 and Refresh makes up for the
    // first display.
    if (PiggyBank() != nullptr) {
        ShowPayout();
    }
}

void PiggyBankEventButton::Refresh() {
    EventButton::Refresh();
    // Only the first display happens here. Later changes belong to UpdatePiggybank, which delays
    // them until the coins have flown; setting the text on each refresh would show the new payout
    // too early.
    if (_currentPayout == -1) {
        ShowPayout();
    }
}

void PiggyBankEventButton::OnTimerTick() {
    if (_event == nullptr) {
        return;
    }
    const bool hasEndDate = _event->EndDate.ToLong() != 0;
    // A missing end date or a missing clock gives 0 seconds, which the next check treats like an
    // event that has run out.
    const std::int64_t remaining =
        hasEndDate && _clock != nullptr ? _event->EndDate.GetRemainingSecondsWithNegatives(*_clock) : 0;
    if (!hasEndDate || remaining < 1 || Collected()) {
        Deactivate();
    }
    if (hasEndDate && _timeText != nullptr) {
        using V = kernel::DateUtils::TimeUnitVisibility;
        _timeText->SetText(
            kernel::DateUtils::TimeSpanString(static_cast<double>(std::max<std::int64_t>(remaining, 0)),
                                              V::Auto, V::Auto, V::Auto, V::Auto, -10));
    }
}

void PiggyBankEventButton::OpenEventWindow() {
    if (_event == nullptr) {
        return;
    }
    // The event is held as const, while the window action wants a mutable piggy bank. An event of
    // another type makes the cast null, and the window is opened without an action.
    auto bank = std::dynamic_pointer_cast<PiggyBankEvent>(std::const_pointer_cast<VOEventTemplate>(_event));
    Open(WindowType, bank != nullptr ? std::make_shared<PiggyBankEventWindowAction>(bank) : nullptr);
}

void PiggyBankEventButton::OnBalanceChanged(const server::BalanceChangedMessage& message) {
    if (!message.OldBalance().has_value()) {
        return;
    }
    // Positive only when coins were spent: 500 before and 380 after gives 120. Income gives a
    // negative number, and a change in another currency gives 0; both end here.
    const std::int64_t paid = message.OldBalance()->GetBalance(server::Currency::Default) -
                              message.NewBalance().GetBalance(server::Currency::Default);
    if (paid < 1) {
        return;
    }
    const PiggyBankEvent* bank = PiggyBank();
    // The check for a full piggy bank takes the last entry as the highest tier, so it depends on
    // the ascending order of SortedTiers.
    const std::vector<VOPiggyBankTier> tiers =
        bank != nullptr ? bank->SortedTiers() : std::vector<VOPiggyBankTier>{};
    // A full piggy bank takes no more coins on screen.
    const bool full = !tiers.empty() && _currentPayout == tiers.back().GetPayout();
    if (full || !Owner().ActiveInHierarchy()) {
        return;
    }
    // The task bar scrolls first and the callback runs afterwards. The button may be gone by then,
    // so the callback holds a SceneRef and not this.
    platform::SceneRef<PiggyBankEventButton> self = platform::RefTo(*this);
    const auto start = [self, paid] {
        if (PiggyBankEventButton* button = self.Get()) {
            button->StartRoutine(UpdatePiggybank(self, paid));
        }
    };
    tasks::TaskBarViewModel::ScrollToThen<PiggyBankEventButton>(Owner().Graph(), 0.5f, start);
}

platform::Routine PiggyBankEventButton::UpdatePiggybank(platform::SceneRef<PiggyBankEventButton> self,
                                                        std::int64_t paid) {
    PiggyBankEventButton* button = self.Get();
    if (button == nullptr) {
        co_return;
    }
    const auto* anchors = button->_serviceLocator != nullptr
                              ? button->_serviceLocator->GetService<server::IEffectAnchors>()
                              : nullptr;
    if (button->_bus != nullptr && anchors != nullptr) {
        const server::ScreenPoint from = anchors->DefaultCurrencyTarget();
        button->_bus->Publish(presentation::EffectMessage(
            button->_sender, std::make_shared<presentation::CollectEffect>(
                                 "coin_big", platform::Vector3{from.X - 25.0f, from.Y - 125.0f, 0.0f},
                                 button->Owner().Position(), paid, "CollectEffect", true, 0.5f, "", 5,
                                 presentation::CollectEffect::DropTypes::None)));
    }
    const std::int32_t payout = button->ComputePayout();
    // Spending that reaches no new payout ends after the coin flight, without a wait or a pulse.
    if (payout == button->_currentPayout) {
        co_return;
    }
    // Taken over before the wait, so that another purchase within those two seconds compares with
    // the new payout and does not announce the same one again.
    button->_currentPayout = payout;
    co_await platform::WaitSeconds(PayoutDelaySeconds);
    // The scene may have changed during the wait; the pointer from before it must not be used
    // again.
    button = self.Get();
    if (button == nullptr || button->_payout == nullptr) {
        co_return;
    }
    platform::EngineLog::Info("[PiggyBank] coins spent raised the payout to " + std::to_string(payout));
    button->_payout->SetText(Formatted(payout));
    auto* tweens = button->_serviceLocator != nullptr
                       ? button->_serviceLocator->GetService<platform::TweenManager>()
                       : nullptr;
    if (tweens != nullptr) {
        platform::SceneRef<platform::TextLabel> label = platform::RefTo(*button->_payout);
        // Grows the label to 1.6 and, once that is complete, shrinks it back to 1.0, each in 0.2
        // seconds. The label is looked up again for the second half because it can vanish during
        // the first.
        tweens->Scale(button->_payout->Owner(), 1.6f, 0.2f)->OnComplete([tweens, label] {
            if (platform::TextLabel* shown = label.Get()) {
                tweens->Scale(shown->Owner(), 1.0f, 0.2f);
            }
        });
    }
}

} // namespace mirelon::guidance
