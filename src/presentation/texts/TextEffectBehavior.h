#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/assets/HtmlColor.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "presentation/texts/TextEffectMessages.h"

#include <functional>
#include <memory>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class Camera;
class Image;
class RectTransform;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::presentation {

// Where a floating text is drawn: the camera that projects its cell and the park camera's zoom.
struct TextProjection {
    platform::Camera* Camera = nullptr; // none: world x and y are the screen point
    std::function<float()> Zoom;        // none: 1
};

// One floating text on the UI canvas: it follows its world point, rises along a sine ease-out,
// keeps its colour for the first half of its life and then turns to the end colour, and is
// destroyed when its time is up. Its manager steps it every frame, also while it is hidden, so a
// hidden text still ages and goes.
class TextEffectBehavior : public platform::Component {
public:
    static constexpr float NonFadingTime = 0.5f;
    static constexpr float MNonFading = 2.0f;
    static constexpr float CNonFading = -1.0f;
    static constexpr const char* OutlineDarkRed = "Fonts/troika_Outline_darkred";
    static constexpr const char* OutlineDarkBrown = "Fonts/troika_Outline_dark-brown";
    static constexpr const char* NoOutline = "Fonts/troika_no_outline";

    // The text's label and optional icon; startTime is the game time at creation.
    void Build(platform::TextLabel& label, platform::Image* icon, double startTime);
    void Init(const TextEffectData& data, platform::RectTransform* rootCanvasRect, bool ignoreDisplaySetting,
              TextProjection projection, kernel::IMessageBus* bus);
    // One frame at game time now.
    void Step(double now);
    // Detaches and destroys the object once.
    void Destroy();

    const std::shared_ptr<ITextEffectMessageStateProvider>& StateProvider() const { return _state; }
    bool IgnoreDisplaySetting() const { return _ignoreDisplaySetting; }
    void IgnoreDisplaySetting(bool value) { _ignoreDisplaySetting = value; }
    float MoveOffset() const { return _moveOffset; }

    // The colour weight at the share t of the lifetime: 0 in the first half, then up along a sine.
    static float ColourWeight(float t);
    void OnDestroy() override;

private:
    void UpdatePosition();
    // A floating text has no box to keep: it takes the size of its text on one line, so that a
    // name or an amount never breaks inside a word.
    void FitToText();
    platform::Vector2 GetScreenSpaceOffset() const;

    platform::TextLabel* _text = nullptr;
    platform::Image* _icon = nullptr;
    platform::RectTransform* _root = nullptr;
    TextProjection _projection;
    platform::HtmlColor _color;
    platform::HtmlColor _targetColor;
    bool _tweenColor = false;
    float _fadeTime = 0.0f;
    float _moveDistance = 0.0f;
    float _moveOffset = 0.0f;
    double _startTime = 0.0;
    platform::Vector2 _fixOffset;
    float _fontSize = -1.0f;
    bool _disableIfInvisible = true;
    bool _offScreen = false;
    std::shared_ptr<ITextEffectMessageStateProvider> _state;
    double _textUpdateTimer = 0.0;
    bool _ignoreDisplaySetting = false;
    bool _destroyed = false;
    platform::Subscription _kill;
    std::vector<kernel::MessageSubscriptionToken> _subscriptionTokens;
};

} // namespace mirelon::presentation
