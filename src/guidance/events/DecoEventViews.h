#pragma once

#include "guidance/events/EventButtons.h"
#include "guidance/events/EventTemplates.h"
#include "kernel/messages/BaseWindowAction.h"
#include "kernel/services/MessageSubscriptionToken.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::kernel {
class ILoca;
}
namespace mirelon::server {
class IBalanceProvider;
}

namespace mirelon::guidance {

// The window parameter of both decoration event windows.
class DecoEventWindowAction : public kernel::BaseWindowAction {
public:
    explicit DecoEventWindowAction(std::shared_ptr<DecoEvent> event) : CurrentEvent(std::move(event)) {}
    std::shared_ptr<DecoEvent> CurrentEvent;
};

// The decoration event's HUD button: the player's event currency instead of a countdown, and the
// target collected currency flies to. It stays while the buttons widget keeps it (no countdown
// hides it); before the end date it opens the event window, after it the end window.
class DecoEventButton : public EventButton {
public:
    static constexpr const char* EventWindowType = "DecoEventWindow";
    static constexpr const char* EndWindowType = "DecoEventEndWindow";

    void Setup(std::shared_ptr<const VOEventTemplate> eventTemplate, EventButtonsWidget* widget) override;
    // Also the currency's target again: the one set up or kept last receives the flights.
    void Rebind(std::shared_ptr<const VOEventTemplate> eventTemplate) override;
    // The event currency, with thousands separators, and the currency icon.
    void Refresh() override;
    void OpenEventWindow();

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void DeInit() override;
    void OnTimerTick() override {}

private:
    void ShowBalance(std::int64_t amount);

    server::IBalanceProvider* _balance = nullptr;
    const kernel::ILoca* _loca = nullptr;
    kernel::MessageSubscriptionToken _balanceChanged;
    kernel::MessageSubscriptionToken _openRequested;
};

} // namespace mirelon::guidance
