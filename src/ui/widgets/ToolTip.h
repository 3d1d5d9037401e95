#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/EventSystem.h"

#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class CanvasGroup;
class RectTransform;
class SceneGraph;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

class ToolTipBubble;

// Explains its element: pressed or hovered, after a short delay, the scene's bubble opens next to
// it with the translated heading and text; let go and it closes. Leaving the element guards it for
// 0.25 s against a hover, so a finger lifted and put down again shows nothing by the hover.
class ToolTip : public platform::Component,
                public platform::IPointerEnterHandler,
                public platform::IPointerExitHandler,
                public platform::IPointerUpHandler,
                public platform::IPointerDownHandler {
public:
    static constexpr float DefaultDelaySeconds = 0.35f;
    static constexpr float TouchProtectionSeconds = 0.25f;

    std::vector<std::string> ManualReplacements;
    bool Showing = false;
    bool NotTranslate = false;

    // The object's tool tip, added when it has none.
    static ToolTip& FindOrCreateToolTip(platform::SceneObject& object);

    void SetText(std::string title, std::string text, bool notTranslate);
    void SetTextAlreadyTranslatet(std::string title, std::string text);
    void UpdateOffset(float x, float y) { _offset = {x, y}; }
    const std::string& Header() const { return _header; }
    const std::string& Body() const { return _body; }
    bool TouchProtected() const { return _touchProtection.Running(); }

    void OnPointerEnter(platform::PointerEventData& eventData) override;
    void OnPointerExit(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnPointerDown(platform::PointerEventData& eventData) override;

    virtual void DelayedShow(float seconds);
    virtual void ShowTip();
    virtual void EndTip();
    void Cancel();
    virtual void RefreshText();

    void Awake() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V> void Visit(V& v) {
        v("_locaKeyTitle", _locaKeyTitle);
        v("_locaKeyText", _locaKeyText);
        v("ManualReplacements", ManualReplacements);
        v("_offset", _offset);
        v("_delayOverride", _delayOverride);
        v("_hideDelay", _hideDelay);
        v("NotTranslate", NotTranslate);
    }

    std::string _locaKeyTitle;
    std::string _locaKeyText;
    platform::Vector2 _offset;
    float _delayOverride = 0.0f;
    float _hideDelay = 0.0f;

protected:
    // Product and action tool tips show without keys.
    virtual bool ShowsWithoutKeys() const { return false; }
    std::string Resolve(const std::string& key) const;

    std::string _header;
    std::string _body;

private:
    static platform::Routine TouchProtection();

    platform::SceneRef<platform::Button> _observedButton;
    int _clickListener = 0;
    platform::RoutineHandle _touchProtection;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

// The shared speech bubble: one per scene. It sizes itself for a heading (810 wide) or none (540)
// and stands on the side of its element that faces the middle of the canvas.
class ToolTipBubble : public platform::Component {
public:
    static constexpr float NORMAL_TOOLTIP_WIDTH = 540.0f;
    static constexpr float HEADER_TOOLTIP_WIDTH = 810.0f;
    static constexpr float ElementGap = 50.0f;

    platform::RectTransform* _headerContainerTransform = nullptr;
    platform::RectTransform* _bodyContainerTransform = nullptr;
    platform::RectTransform* _backgroundTransform = nullptr;
    platform::CanvasGroup* _bodyCanvasGroup = nullptr;
    platform::TextLabel* _toolTipHeader = nullptr;
    platform::TextLabel* _toolTipBody = nullptr;

    // The scene's bubble, active or not; null when the scene has none.
    static ToolTipBubble* Instance(const platform::SceneGraph& graph);
    // Whether every tool tip may use it; the reward cells' bubble is theirs alone.
    virtual bool SharedBubble() const { return true; }

    bool TooltipActive() const { return _tooltipActive; }
    // sender: the element to stand beside; null places the bubble at the pointer.
    void ShowText(const std::string& header, const std::string& body, float offsetX, float offsetY,
                  platform::SceneObject* sender);
    // delay > 0 hides after that many seconds (TooltipActive stays true until then).
    void HideTooltip(float delay);
    void StopDelayedHide();
    bool HidePending() const { return _delayedHide.Running(); }
    // The end of the size animation: the body shows, and a bubble under the pointer moves off it.
    void DimensionTweenFinished();

    void Awake() override;
    void OnStart() override;

    template <class V> void Visit(V& v) {
        v("_headerContainerTransform", _headerContainerTransform);
        v("_bodyContainerTransform", _bodyContainerTransform);
        v("_backgroundTransform", _backgroundTransform);
        v("_bodyCanvasGroup", _bodyCanvasGroup);
        v("_toolTipHeader", _toolTipHeader);
        v("_toolTipBody", _toolTipBody);
    }

    // Offset of a tip of tipSize beside an element of elementSize whose pivot is at p (measured from
    // the canvas's lower-left corner), on the side facing the canvas's middle; zero outside it.
    static platform::Vector2 OffsetBesideElement(platform::Vector2 p, platform::Vector2 canvas,
                                                 platform::Vector2 elementSize, platform::Vector2 tipSize,
                                                 platform::Vector2 offset, float extraHeight);
    static platform::Vector2 OffsetAtPointer(platform::Vector2 p, platform::Vector2 canvas,
                                             platform::Vector2 tipSize);

private:
    platform::Vector2 CanvasSize() const;
    platform::Vector2 TipSize() const;
    void PlaceBeside(platform::SceneObject& sender);
    void PlaceAtPointer();
    platform::Routine CheckLayout(platform::SceneRef<ToolTipBubble> self);
    platform::Routine DelayedHide(platform::SceneRef<ToolTipBubble> self, float delay);

    bool _tooltipActive = false;
    platform::RectTransform* rectTransform = nullptr;
    platform::SceneRef<platform::SceneObject> _currentSender;
    platform::Vector2 _currentOffset;
    platform::RoutineHandle _delayedHide;
    kernel::MessageSubscriptionToken _parkSwitch;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
