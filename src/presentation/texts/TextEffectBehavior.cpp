/*
 * Runs one floating text from creation to removal. Build must come first, since it stores the
 * label that Init dereferences and the start time that the age is measured from; Init then copies
 * the data, places the text and hooks up the events that end it. Step re-reads the provider's
 * text, blends the colour and adds the rise to the projected position. Time running out, the
 * provider's kill and two bus messages all end in Destroy, which acts once.
 */
#include "presentation/texts/TextEffectBehavior.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace mirelon::presentation {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Compares the squared distance to opaque red (1, 0, 0, 1), so tiny float errors pass but another
// shade does not: a green of 1/255 alone gives about 1.5e-5 and fails.
bool IsPureRed(const platform::HtmlColor& c) {
    const float d = (c.r - 1) * (c.r - 1) + c.g * c.g + c.b * c.b + (c.a - 1) * (c.a - 1);
    return d < 1e-10f;
}

} // namespace

void TextEffectBehavior::Build(platform::TextLabel& label, platform::Image* icon, double startTime) {
    _text = &label;
    _icon = icon;
    _startTime = startTime;
    _disableIfInvisible = true;
}

float TextEffectBehavior::ColourWeight(float t) {
    // At t = 0.5 the inner term is 0 and so is the weight; 0.75 gives sin(45°), about 0.71, and 1
    // gives 1. The max keeps the sine's argument from going negative in the first half.
    return std::clamp(std::sin(std::max(0.0f, MNonFading * t + CNonFading) * Pi / 2.0f), 0.0f, 1.0f);
}

void TextEffectBehavior::Init(const TextEffectData& data, platform::RectTransform* rootCanvasRect,
                              bool ignoreDisplaySetting, TextProjection projection,
                              kernel::IMessageBus* bus) {
    _root = rootCanvasRect;
    _projection = std::move(projection);
    _color = data.StartColor;
    _targetColor = data.EndColor;
    _tweenColor = !(_color == _targetColor);
    _fadeTime = data.Time;
    _moveDistance = data.ScrollDistance;
    _state = data.State;
    _fixOffset = data.FixOffset;
    if (_state) {
        _kill = _state->OnKill([this] { Destroy(); });
    }
    _disableIfInvisible = data.DisableIfInvisible;
    _fontSize = data.FontSize;
    _ignoreDisplaySetting = ignoreDisplaySetting;
    _text->SetColor(_color);
    _text->SetText(_state ? _state->Text() : std::string());
    if (_icon != nullptr) {
        _icon->Owner().SetActive(!data.Icon.empty());
        if (!data.Icon.empty()) {
            _icon->SetSprite(data.Icon);
        }
    }
    UpdatePosition();
    // Has to precede FitToText, whose measured size depends on the font size; zero or less keeps
    // the label's own size.
    if (_fontSize > 0.0f) {
        _text->SetFontSize(_fontSize);
    }
    FitToText();
    _text->SetFontMaterial(!data.Outline                ? NoOutline
                           : IsPureRed(data.StartColor) ? OutlineDarkRed
                                                        : OutlineDarkBrown);
    if (bus != nullptr) {
        _subscriptionTokens.push_back(
            bus->Subscribe<kernel::TerminateGameMessage>([this](const auto&) { Destroy(); }));
        _subscriptionTokens.push_back(
            bus->Subscribe<kernel::DeInitializeApplicationMessage>([this](const auto&) { Destroy(); }));
    }
}

void TextEffectBehavior::FitToText() {
    _text->SetWordWrapping(false);
    _text->ForceMeshUpdate();
    if (platform::RectTransform* rect = _text->Rect()) {
        rect->SetSizeDelta({_text->PreferredWidth(), _text->PreferredHeight()});
    }
}

void TextEffectBehavior::Step(double now) {
    if (_destroyed) {
        return;
    }
    if (_state && now >= _textUpdateTimer) {
        // A tweening text is read again at every step, any other once a second: read at 10.0, it
        // is next read at 11.0 or later.
        _textUpdateTimer = now + (_state->CurrentlyTweening() ? 0.0 : 1.0);
        if (std::string text = _state->Text(); text != _text->Text()) {
            _text->SetText(std::move(text));
            FitToText();
        }
    }
    // Without a lifetime the text is not moved, recoloured or timed out here, and the division
    // below never sees zero. It then stays until something else destroys it.
    if (_fadeTime <= 0.0f) {
        return;
    }
    const float t = static_cast<float>((now - _startTime) / _fadeTime);
    if (_tweenColor) {
        const float w = ColourWeight(t);
        platform::HtmlColor c{
            _color.r + (_targetColor.r - _color.r) * w, _color.g + (_targetColor.g - _color.g) * w,
            _color.b + (_targetColor.b - _color.b) * w, _color.a + (_targetColor.a - _color.a) * w};
        _text->SetColor(c);
        if (_icon != nullptr) {
            platform::HtmlColor iconColor = _icon->GetColor();
            iconColor.a = c.a;
            _icon->SetColor(iconColor);
        }
    }
    // The min holds the full rise once t passes 1. With a distance of 100, t = 0.5 gives about 71
    // and t = 1 gives 100.
    _moveOffset = std::sin(std::min(t, 1.0f) * Pi / 2.0f) * _moveDistance;
    const bool expired = now > _startTime + _fadeTime;
    UpdatePosition();
    if (auto* rect = Owner().GetComponent<platform::RectTransform>()) {
        platform::Vector2 p = rect->AnchoredPosition();
        // UpdatePosition has just set the base from the provider's world point, so the whole
        // offset is added each frame without piling up.
        p.y += _moveOffset;
        rect->SetAnchoredPosition(p);
    }
    if (expired) {
        Destroy();
    }
}

platform::Vector2 TextEffectBehavior::GetScreenSpaceOffset() const {
    const float zoom = _projection.Zoom ? _projection.Zoom() : 1.0f;
    // An offset of 10 shrinks to 3 at zoom 0.3 and below, and stays 10 at zoom 1 and above.
    return _fixOffset * std::clamp(zoom, 0.3f, 1.0f);
}

void TextEffectBehavior::UpdatePosition() {
    if (!_state) {
        return;
    }
    const platform::Vector3 world = _state->WorldPosition();
    platform::Vector2 screen{world.x, world.y};
    _offScreen = false;
    if (_projection.Camera != nullptr) {
        const platform::Vector3 viewport = _projection.Camera->WorldToViewportPoint(world);
        // A negative z lies behind the camera. Only the world point is tested, not the label's
        // extent.
        _offScreen = viewport.z < 0.0f || viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f ||
                     viewport.y > 1.0f;
        const platform::Vector3 s = _projection.Camera->WorldToScreenPoint(world);
        screen = {s.x, s.y};
    }
    // Hidden by its graphics, not by deactivation: the object's active flag belongs to the park
    // switch, and the text keeps ageing either way.
    const bool show = !(_disableIfInvisible && _offScreen);
    _text->SetEnabled(show);
    if (_icon != nullptr) {
        _icon->SetEnabled(show);
    }
    platform::Vector2 local = screen;
    if (_root != nullptr) {
        if (auto point =
                platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*_root, screen, nullptr)) {
            local = *point;
        }
    }
    if (auto* rect = Owner().GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition(local + GetScreenSpaceOffset());
    }
}

void TextEffectBehavior::Destroy() {
    if (_destroyed) {
        return;
    }
    // Set before anything is released, so a second call returns at once. The bus tokens live on
    // until OnDestroy, and a message arriving in between is stopped by this flag.
    _destroyed = true;
    _kill = {};
    Owner().SetParent(nullptr);
    Owner().Graph().Destroy(Owner());
}

void TextEffectBehavior::OnDestroy() {
    _destroyed = true;
    _kill = {};
    _subscriptionTokens.clear();
}

} // namespace mirelon::presentation
