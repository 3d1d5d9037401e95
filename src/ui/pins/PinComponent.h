#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/ui/EventSystem.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <functional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::platform {
class Image;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::world {
class PinConfig;
}

namespace mirelon::ui {

class PinFollower;
class PriceDisplay;

// A pin view: the icon of its config over an entity. It reacts to one click until it is set up
// again or given a config; the click calls Clicked (the pin manager) and bursts.
class PinComponent : public ViewModelBehavior,
                     public platform::IPointerClickHandler,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler {
public:
    platform::Image* IconImage = nullptr;
    std::function<bool(PinComponent&)> Clicked;
    PinFollower* MoveToGameObject = nullptr;

    world::PinConfig* Config() const { return _config; }
    // Stores the config, then refreshes the view.
    void Config(world::PinConfig* config);
    float LifeTime() const;
    bool RemoveOnClick() const;
    const std::string& PinType() const;

    void OnPointerClick(platform::PointerEventData& eventData) override;
    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;

    virtual void Refresh();
    void Setup() { _pinAlreadyClicked = false; }
    virtual void OnClick();
    virtual void PlayEffect();
    bool AlreadyClicked() const { return _pinAlreadyClicked; }

protected:
    void OnAwake() override { _pinAlreadyClicked = false; }

    world::PinConfig* _config = nullptr;
    bool _pinAlreadyClicked = false;
    kernel::MessageSender _sender{this};
};

// The seconds left of a timer pin's end time, never below 0; 0 without one.
std::int64_t RemainingSeconds(const world::PinConfig* config, const kernel::DateUtils* clock);

// A countdown label, ticking every second while the view is enabled.
class CountdownPinComponent : public PinComponent {
public:
    platform::TextLabel* _timeLabel = nullptr;

protected:
    void Init() override;
    void OnTimerTick() override;
    void RegisterServices() override;
    virtual void ShowRemaining() = 0;
    std::string RemainingText() const;

private:
    const kernel::DateUtils* _clock = nullptr;
};

// The countdown of a running timer; a disappearing one bursts like a clicked pin.
class AccelerationPinComponent : public CountdownPinComponent {
protected:
    void DeInit() override;
    void ShowRemaining() override;
};

// A waiting period: the label hides without a config, and clicks do nothing.
class CooldownPinComponent : public CountdownPinComponent {
public:
    void OnClick() override {}

protected:
    void ShowRemaining() override;
};

// A pin with the price its payload names.
class PricePinComponent : public PinComponent {
public:
    PriceDisplay* _priceDisplay = nullptr;
    void Refresh() override;
};

} // namespace mirelon::ui
