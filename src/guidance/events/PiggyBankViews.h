#pragma once

#include "guidance/events/EventButtons.h"
#include "guidance/events/EventTemplates.h"
#include "kernel/messages/BaseWindowAction.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>
#include <memory>

namespace mirelon::platform {
class TextLabel;
}
namespace mirelon::server {
class BalanceChangedMessage;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::guidance {

class EventManager;

class PiggyBankEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit PiggyBankEventWindowAction(std::shared_ptr<PiggyBankEvent> event)
        : CurrentEvent(std::move(event)) {}
    std::shared_ptr<PiggyBankEvent> CurrentEvent;
};

// The piggy bank's HUD button: the payout reached so far and the countdown to the end date. Coins
// spent fly into it (after the task bar scrolled to it) and, two seconds later, a changed payout
// shows with a pulse; a full piggy bank shows no flight. A collected piggy bank hides the button.
class PiggyBankEventButton : public EventButton {
public:
    static constexpr const char* WindowType = "PiggyBankEventWindow";
    static constexpr float PayoutDelaySeconds = 2.0f;

    platform::TextLabel* _payout = nullptr;

    template <class V> void Visit(V& v) {
        EventButton::Visit(v);
        v("_payout", _payout);
    }

    void Refresh() override;
    void OpenEventWindow();
    void OnBalanceChanged(const server::BalanceChangedMessage& message);

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void OnTimerTick() override;

private:
    const EventManager* Manager() const;
    const PiggyBankEvent* PiggyBank() const;
    bool Collected() const;
    std::int32_t ComputePayout() const;
    void ShowPayout();
    static platform::Routine UpdatePiggybank(platform::SceneRef<PiggyBankEventButton> self,
                                             std::int64_t paid);

    server::IUserManager* _userManager = nullptr;
    std::int32_t _currentPayout = -1;
};

} // namespace mirelon::guidance
