/*
 * Shows a pin's config as a view and turns clicks on it into one callback and a burst of effects.
 * Setting a config refreshes the icon and arms the click; the first click sets a flag, calls
 * Clicked and plays the effects, and later ones return early. The countdown views rewrite their
 * label on every timer tick from the end time in the config's payload, and the price view reads
 * its price from that same payload. The config is held by plain pointer and may be null.
 */
#include "ui/pins/PinComponent.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/wallet/VOPrice.h"
#include "ui/pins/PinFollower.h"
#include "ui/widgets/Displays.h"
#include "world/seams/PinConfig.h"

#include <algorithm>
#include <any>
#include <memory>

namespace mirelon::ui {

namespace {
// PinType returns a reference, so its answer for a view without a config has to be an object that
// outlives the call.
const std::string NoType;
} // namespace

void PinComponent::Config(world::PinConfig* config) {
    _config = config;
    Refresh();
}

float PinComponent::LifeTime() const {
    return _config != nullptr ? _config->LifeTime : world::PinConfig::Forever;
}

bool PinComponent::RemoveOnClick() const {
    return _config != nullptr && _config->RemoveOnClick;
}

const std::string& PinComponent::PinType() const {
    return _config != nullptr ? _config->PinType : NoType;
}

void PinComponent::OnPointerClick(platform::PointerEventData&) {
    OnClick();
}

void PinComponent::OnPointerDown(platform::PointerEventData&) {
    // With ClickOnPress the press is already the click. The pointer click that follows then finds
    // the flag set and does nothing, unless the view was set up again in between.
    if (_config != nullptr && _config->ClickOnPress) {
        OnClick();
    }
}

void PinComponent::OnPointerUp(platform::PointerEventData&) {}

// Without a config or an icon nothing changes, the flag included: taking the config away leaves
// the last sprite and does not arm the click again.
void PinComponent::Refresh() {
    if (_config == nullptr || IconImage == nullptr) {
        return;
    }
    IconImage->SetSprite(_config->IconName);
    _pinAlreadyClicked = false;
}

void PinComponent::OnClick() {
    if (_pinAlreadyClicked) {
        return;
    }
    // Set before Clicked runs, so a click that arrives again from inside the handler is ignored.
    _pinAlreadyClicked = true;
    if (Clicked) {
        Clicked(*this);
    }
    PlayEffect();
}

void PinComponent::PlayEffect() {
    if (_bus == nullptr) {
        return;
    }
    // The follower knows the anchor's place in the world. The view's own position can be in screen
    // pixels on an overlay canvas, so it serves only as the fallback.
    const platform::Vector3 at =
        MoveToGameObject != nullptr ? MoveToGameObject->WorldPosition() : Owner().Position();
    presentation::EffectManager* effects = presentation::EffectManager::Find(Owner().Graph());
    platform::SceneObject* parent = effects != nullptr ? effects->ParentTransform() : nullptr;
    for (const char* effect : {"PinClickedParticleEffect", "Effect_BtnSwitch"}) {
        _bus->Publish(presentation::EffectMessage(
            _sender, std::make_shared<presentation::ParticleEffect>(at, platform::Vector3{}, effect,
                                                                    platform::Vector3{}, platform::Vector3{},
                                                                    parent, platform::Vector3{})));
    }
}

std::int64_t RemainingSeconds(const world::PinConfig* config, const kernel::DateUtils* clock) {
    if (config == nullptr || clock == nullptr) {
        return 0;
    }
    // The pointer form of any_cast gives null for a payload of another type instead of throwing. A
    // remainder of -5 comes out as 0.
    const auto* end = std::any_cast<kernel::EpochTime>(&config->AdditionalData);
    return end != nullptr ? std::max<std::int64_t>(0, end->GetRemainingSeconds(*clock)) : 0;
}

void CountdownPinComponent::RegisterServices() {
    PinComponent::RegisterServices();
    _clock = _serviceLocator->GetService<kernel::DateUtils>();
}

void CountdownPinComponent::Init() {
    PinComponent::Init();
    StartTimer(1.0f);
    // One tick by hand fills the label without waiting for the timer.
    OnTimerTick();
}

void CountdownPinComponent::OnTimerTick() {
    PinComponent::OnTimerTick();
    ShowRemaining();
}

std::string CountdownPinComponent::RemainingText() const {
    using Unit = kernel::DateUtils::TimeUnitVisibility;
    return kernel::DateUtils::TimeSpanString(static_cast<double>(RemainingSeconds(_config, _clock)),
                                             Unit::Auto, Unit::Auto, Unit::Auto, Unit::Auto, -10);
}

void AccelerationPinComponent::DeInit() {
    CountdownPinComponent::DeInit();
    PlayEffect();
}

// Without a config the label keeps its last text, where the cooldown view hides it.
void AccelerationPinComponent::ShowRemaining() {
    if (_config != nullptr && _timeLabel != nullptr) {
        _timeLabel->SetText(RemainingText());
    }
}

void CooldownPinComponent::ShowRemaining() {
    if (_timeLabel == nullptr) {
        return;
    }
    _timeLabel->Owner().SetActive(_config != nullptr);
    if (_config != nullptr) {
        _timeLabel->SetText(RemainingText());
    }
}

void PricePinComponent::Refresh() {
    PinComponent::Refresh();
    if (_priceDisplay == nullptr) {
        return;
    }
    // A payload that is no VOPrice gives null here, and the null base price then replaces whatever
    // an earlier config displayed.
    const auto* price =
        _config != nullptr ? std::any_cast<server::VOPrice>(&_config->AdditionalData) : nullptr;
    if (price != nullptr) {
        _priceDisplay->VoPrice(*price);
    } else {
        _priceDisplay->BasePrice(nullptr);
    }
}

} // namespace mirelon::ui
