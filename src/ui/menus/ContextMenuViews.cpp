/*
 * Draws the parts of a context menu from their config records: icon buttons, info rows and
 * native-park marks. Setting a config stores it and redraws at once; when there is time to count
 * down, a one-second timer follows, and its ticks work out the remaining time anew from the clock
 * service. Clicks run from the platform button through ButtonClicked to the listeners on the
 * view's own event. The scene pointers may be unset, so each is checked before use.
 */
#include "ui/menus/ContextMenuViews.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "park/simulation/NativeParkViewModel.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/widgets/ToolTip.h"

#include <exception>
#include <string>

namespace mirelon::ui {
namespace {

const kernel::DateUtils* Clock(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<kernel::DateUtils>() : nullptr;
}

std::string TimeLeftText(std::int64_t seconds) {
    using Visibility = kernel::DateUtils::TimeUnitVisibility;
    return kernel::DateUtils::TimeSpanString(static_cast<double>(seconds), Visibility::Auto, Visibility::Auto,
                                             Visibility::Auto, Visibility::Auto, -10);
}

} // namespace

// --- ContextMenuButton ---

void ContextMenuButton::OnAwake() {
    if (_button != nullptr) {
        // Wired once for the button's life; a new config swaps only the listener on _onClicked.
        _button->OnClick().AddListener([this] { ButtonClicked(); });
    }
}

void ContextMenuButton::Config(std::optional<ContextMenuButtonConfig> config) {
    // The stored id takes off just the old config's handler, so listeners attached through
    // OnClicked survive. Without this step a button configured twice would run both handlers on
    // one click.
    if (_configListener) {
        _onClicked.RemoveListener(*_configListener);
        _configListener.reset();
    }
    _config = std::move(config);
    // An empty delegate is not added, because it would count as a listener in ButtonClicked.
    if (_config && _config->ClickDelegate) {
        _configListener = _onClicked.AddListener(_config->ClickDelegate);
    }
    _toolTip = &ToolTip::FindOrCreateToolTip(Owner());
    // The text alone decides: a title without text leaves the tooltip off.
    if (!_config || _config->TooltipText.empty()) {
        _toolTip->SetEnabled(false);
    } else {
        _toolTip->SetEnabled(true);
        _toolTip->SetText(_config->TooltipTitle, _config->TooltipText, false);
    }
    Refresh();
}

std::int64_t ContextMenuButton::RemainingSeconds() const {
    const auto* clock = Clock(_serviceLocator);
    // A missing config, time or clock all give 0, which the callers read as nothing to count down.
    if (!_config || !_config->RemainingTime || clock == nullptr) {
        return 0;
    }
    return _config->RemainingTime->GetRemainingSeconds(*clock);
}

void ContextMenuButton::Refresh() {
    if (!_config || _config->Hidden) {
        Owner().SetActive(false);
        return;
    }
    // Hidden first and shown again below only when time remains, so a config without a time does
    // not keep the previous one's countdown on screen.
    if (_timeContainer != nullptr) {
        _timeContainer->SetActive(false);
    }
    if (_buttonLabel != nullptr) {
        _buttonLabel->Owner().SetActive(false);
    }
    if (_imgIcon != nullptr) {
        _imgIcon->SetSprite(_config->Icon);
    }
    if (_button != nullptr) {
        _button->SetInteractable(_config->Enabled);
    }
    if (_saleIcon != nullptr) {
        _saleIcon->Owner().SetActive(_config->ShowSaleIcon);
    }
    if (_timeContainer != nullptr && _timeText != nullptr && RemainingSeconds() > 0) {
        _timeContainer->SetActive(true);
        StartTimer(1.0f);
        // Ticks once by hand so the text does not wait for the timer: with 3 seconds left it
        // appears at once, and the tick that reads 0 hides the container.
        OnTimerTick();
    }
}

void ContextMenuButton::OnTimerTick() {
    ViewModelBehavior::OnTimerTick();
    if (_timeText == nullptr || _timeContainer == nullptr) {
        return;
    }
    // A countdown that cannot be formatted keeps its last text; the button stays usable.
    try {
        const std::int64_t remaining = RemainingSeconds();
        _timeText->SetText(TimeLeftText(remaining));
        _timeContainer->SetActive(remaining > 0);
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("ContextMenuButton: countdown not shown: ") + error.what());
    }
}

void ContextMenuButton::ButtonClicked() {
    // Interactable is checked here as well because this method is public and can be called without
    // a click on the platform button.
    if (_button == nullptr || !_button->Interactable() || _onClicked.ListenerCount() == 0) {
        return;
    }
    // Ended before the listeners run, since one of them may close the menu this button belongs to.
    if (_toolTip != nullptr) {
        _toolTip->EndTip();
    }
    _onClicked.Invoke(*this);
}

// --- ContextMenuInfoElement ---

void ContextMenuInfoElement::Config(ContextMenuInfoElementConfig config) {
    _config = std::move(config);
    // Writes the bare label first, so the row still has its text when no clock is found and the
    // tick below returns early.
    Refresh();
    if (_config->CompletionTime) {
        OnTimerTick();
        StartTimer(1.0f);
    }
}

void ContextMenuInfoElement::Refresh() {
    if (!_config) {
        return;
    }
    if (_infoText != nullptr) {
        _infoText->SetText(_config->Label);
    }
    if (_infoImage != nullptr) {
        _infoImage->SetSprite(_config->Icon);
    }
}

void ContextMenuInfoElement::OnTimerTick() {
    ViewModelBehavior::OnTimerTick();
    const auto* clock = Clock(_serviceLocator);
    if (!_config || !_config->CompletionTime || _infoText == nullptr || clock == nullptr) {
        return;
    }
    // Built from the stored label, not from the text on screen, so the time prefixes do not pile
    // up from tick to tick.
    _infoText->SetText(TimeLeftText(_config->CompletionTime->GetRemainingSeconds(*clock)) + _config->Label);
}

NativeParkMark::NativeParkMark() {
    // A plain component, unlike the two views above, so it asks the static locator. The constants
    // are fetched once, at construction, and may be null.
    auto* locator = kernel::ServiceLocator::Instance();
    _model = std::make_unique<park::NativeParkViewModel>(
        locator != nullptr ? locator->GetService<kernel::IGameConstants>() : nullptr);
}

NativeParkMark::~NativeParkMark() = default;

void NativeParkMark::SetParkType(park::ParkType type) {
    // The type goes in before the badge is read, and the model keeps it even when there is no
    // image to draw on.
    _model->SetParkType(type);
    if (_image != nullptr) {
        _image->SetSprite(_model->Badge().Image);
    }
}

park::ParkType NativeParkMark::GetParkType() const {
    return _model->GetParkType();
}

} // namespace mirelon::ui
