/*
 * Chooses which of two pins the billboard shows and opens the ads window when one is tapped.
 * UpdatePin works the choice out afresh from the unlock state and the VideoAdsManager, so it can
 * be called at any time: at construction, on two bus messages and on each UpdateSimulation.
 */
#include "features/videoads/VideoAdProviderModule.h"

#include "features/videoads/VideoAdsManager.h"
#include "kernel/services/IMessageBus.h"
#include "server/seams/IUnlockManager.h"
#include "ui/hud/UnlockMessages.h"
#include "world/entities/PinModule.h"

namespace mirelon::features {

namespace {

world::PinConfig MakePin(world::PinBaseType type, bool clickOnPress) {
    world::PinConfig pin("show_ad_pin", type);
    pin.IconName = "icon_videoads";
    pin.ForceAnimatePopIn = true;
    pin.ClickOnPress = clickOnPress;
    return pin;
}

} // namespace

VideoAdProviderModule::VideoAdProviderModule(VideoAdsManager& manager, world::PinModule& pin,
                                             kernel::IMessageBus& bus, const server::IUnlockManager* unlocks)
    : _manager(manager), _pinModule(pin), _unlocks(unlocks),
      _adPin(MakePin(world::PinBaseType::VideoAdsPin, true)),
      _waitingPin(MakePin(world::PinBaseType::AccelerationPin, false)) {
    _tokens.push_back(bus.Subscribe<VideoAdsChangedMessage>([this](const auto&) { UpdatePin(); }));
    _tokens.push_back(bus.Subscribe<ui::UnlockedNewFeatureMessage>([this](const auto&) { UpdatePin(); }));
    // Comes last because it needs both pins, and sets the first state without waiting for a
    // message.
    UpdatePin();
}

void VideoAdProviderModule::UpdatePin() {
    // A locked feature shows neither pin: the waiting pin would count down to videos the player
    // cannot watch.
    const bool locked = _unlocks != nullptr && !_unlocks->IsFeatureUnlocked(server::UnlockFeature::videoads);
    if (locked || _manager.AdsDisabled()) {
        _pinModule.HidePin(_adPin);
        _pinModule.HidePin(_waitingPin);
    } else if (_manager.UserVideosLeft() < 1) {
        // The time is written before ShowPin, so the pin already carries it when it is shown.
        _waitingPin.AdditionalData = _manager.NextVideoTime(false);
        _pinModule.HidePin(_adPin);
        _pinModule.ShowPin(_waitingPin);
    } else {
        _pinModule.ShowPin(_adPin);
        _pinModule.HidePin(_waitingPin);
    }
}

void VideoAdProviderModule::CommitPinAction(world::PinConfig& pin) {
    // Pins are told apart by address, not by name, since both are built with the same one. A pin
    // of another module is ignored.
    if (&pin == &_adPin || &pin == &_waitingPin) {
        _manager.ShowAdsWindow();
    }
}

void VideoAdProviderModule::Dispose() {
    // The handlers capture this module, so their tokens are given up here.
    _tokens.clear();
}

} // namespace mirelon::features
