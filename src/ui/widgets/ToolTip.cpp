/*
 * Shows a text bubble for the element under the pointer. A ToolTip turns pointer events into a
 * delayed ShowTip, resolves its texts and passes them to the shared ToolTipBubble, which sizes,
 * fills and places itself and checks its layout at the end of the frame. ToolTip's Showing covers
 * the waiting time as well as the visible tip, whereas the bubble's _tooltipActive covers the
 * bubble alone. Hiding runs the other way, from Cancel or EndTip to HideTooltip, at once or after
 * a delay. Because the elements share one bubble, a pending hide has to be stopped before the next
 * text is shown.
 */
#include "ui/widgets/ToolTip.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/input/Input.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "ui/binding/RootRoutines.h"

#include <cstdint>

namespace mirelon::ui {

namespace {

kernel::IMessageBus* Bus() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<kernel::IMessageBus>() : nullptr;
}

// A missing object or rectangle counts as size zero, so callers can pass optional parts without
// checking them.
platform::Vector2 SizeOf(const platform::SceneObject* object) {
    const auto* rect = object != nullptr ? object->GetComponent<platform::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return {};
    }
    const platform::UiRect area = rect->GetRect();
    return {area.width, area.height};
}

std::int32_t CodePoints(const std::string& text) {
    std::int32_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

// --- ToolTip ---

ToolTip& ToolTip::FindOrCreateToolTip(platform::SceneObject& object) {
    if (auto* existing = object.GetComponent<ToolTip>()) {
        return *existing;
    }
    return object.AddComponent<ToolTip>();
}

void ToolTip::SetText(std::string title, std::string text, bool) {
    _locaKeyTitle = std::move(title);
    _locaKeyText = std::move(text);
}

void ToolTip::SetTextAlreadyTranslatet(std::string title, std::string text) {
    // Resolve then returns the strings unchanged, unless ManualReplacements applies.
    NotTranslate = true;
    _locaKeyTitle = std::move(title);
    _locaKeyText = std::move(text);
}

void ToolTip::Awake() {
    // Invoke and CancelInvoke address the method by this name, so the three strings must agree.
    RegisterMethod("ShowTip", [this](const auto&) { ShowTip(); });
}

void ToolTip::OnStart() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        // The button may be destroyed before this component, so OnDestroy goes through the
        // reference before removing the listener.
        _observedButton = platform::RefTo(*button);
        _clickListener = button->OnClick().AddListener([this] { Cancel(); });
    }
    if (kernel::IMessageBus* bus = Bus()) {
        _tokens.push_back(bus->Subscribe<kernel::CloseCurrentPopupMessage>(
            [this](const kernel::CloseCurrentPopupMessage&) { EndTip(); }));
        _tokens.push_back(bus->Subscribe<kernel::CloseCurrentWindowMessage>(
            [this](const kernel::CloseCurrentWindowMessage&) { EndTip(); }));
    }
}

void ToolTip::OnDisable() {
    // Showing is also true during the delay, so a tip still waiting is cancelled too. An idle
    // element must not get this far, as it would hide the shared bubble while another element uses
    // it.
    if (Showing) {
        Cancel();
    }
}

void ToolTip::OnDestroy() {
    if (platform::Button* button = _observedButton.Get()) {
        button->OnClick().RemoveListener(_clickListener);
    }
}

void ToolTip::OnPointerEnter(platform::PointerEventData&) {
    // While the protection after a pointer exit runs, a new enter is ignored; a press in
    // OnPointerDown is not held back by it.
    if (Owner().ActiveInHierarchy() && !_touchProtection.Running()) {
        // An override of zero or less means the default delay.
        DelayedShow(_delayOverride > 0.0f ? _delayOverride : DefaultDelaySeconds);
    }
}

void ToolTip::OnPointerDown(platform::PointerEventData&) {
    if (Owner().ActiveInHierarchy()) {
        DelayedShow(DefaultDelaySeconds);
    }
}

void ToolTip::OnPointerExit(platform::PointerEventData&) {
    Cancel();
    if (Owner().ActiveInHierarchy()) {
        // Assigned after Cancel and just for an active object. The handle is what OnPointerEnter
        // asks about.
        _touchProtection = StartRoutine(TouchProtection());
    }
}

platform::Routine ToolTip::TouchProtection() {
    // Nothing follows the wait: the running routine is itself the signal.
    co_await platform::WaitSeconds(TouchProtectionSeconds);
}

void ToolTip::OnPointerUp(platform::PointerEventData& eventData) {
    // Has to be read before Cancel, which can clear TooltipActive at once.
    const ToolTipBubble* bubble = ToolTipBubble::Instance(Owner().Graph());
    if (bubble != nullptr && bubble->TooltipActive()) {
        // The release that ends a tip is not a click on the element.
        eventData.pointerEnter = {};
        eventData.pointerPress = {};
    }
    Cancel();
}

void ToolTip::DelayedShow(float seconds) {
    // An enter followed by a press therefore schedules one ShowTip, not two.
    if (Showing || !Owner().ActiveInHierarchy()) {
        return;
    }
    if (_locaKeyTitle.empty() && _locaKeyText.empty() && !ShowsWithoutKeys()) {
        return;
    }
    Showing = true;
    Invoke("ShowTip", seconds);
}

void ToolTip::ShowTip() {
    // Resolved at display time, so keys changed during the delay are still picked up.
    RefreshText();
    if (ToolTipBubble* bubble = ToolTipBubble::Instance(Owner().Graph())) {
        // Must come before ShowText: a delayed hide left by another element would otherwise close
        // the new tip, and the call itself switches the bubble off.
        bubble->StopDelayedHide();
        bubble->ShowText(_header, _body, _offset.x, _offset.y, &Owner());
        Showing = true;
    }
}

void ToolTip::EndTip() {
    if (ToolTipBubble* bubble = ToolTipBubble::Instance(Owner().Graph())) {
        bubble->HideTooltip(_hideDelay);
    }
    // Also without a bubble, so that the tip can show again.
    Showing = false;
}

void ToolTip::Cancel() {
    // EndTip does not touch a ShowTip that is still waiting; without the second call the tip would
    // open after the pointer has left.
    EndTip();
    CancelInvoke("ShowTip");
}

std::string ToolTip::Resolve(const std::string& key) const {
    // Replacements count in pairs, so a list of odd length is ignored. A valid list leads to a
    // lookup even when NotTranslate is set.
    if (!ManualReplacements.empty() && ManualReplacements.size() % 2 == 0) {
        return content::Loca::Get(key, ManualReplacements);
    }
    return NotTranslate ? key : content::Loca::Get(key);
}

void ToolTip::RefreshText() {
    // An empty key is not looked up; an empty header later makes the bubble hide its heading and
    // use the normal width.
    _header = _locaKeyTitle.empty() ? std::string() : Resolve(_locaKeyTitle);
    _body = _locaKeyText.empty() ? std::string() : Resolve(_locaKeyText);
}

// --- ToolTipBubble ---

ToolTipBubble* ToolTipBubble::Instance(const platform::SceneGraph& graph) {
    ToolTipBubble* first = graph.FindComponent<ToolTipBubble>(true);
    // The first bubble found is usually enough. If it is not a shared one, the loaded scenes are
    // searched, and null means that none of them has a shared bubble.
    if (first == nullptr || first->SharedBubble()) {
        return first;
    }
    for (const platform::Scene* scene : graph.LoadedScenes()) {
        for (const platform::SceneObject* root : scene->RootObjects()) {
            for (ToolTipBubble* bubble : root->GetComponentsInChildren<ToolTipBubble>(true)) {
                if (bubble->SharedBubble()) {
                    return bubble;
                }
            }
        }
    }
    return nullptr;
}

void ToolTipBubble::Awake() {
    rectTransform = Owner().GetComponent<platform::RectTransform>();
    if (kernel::IMessageBus* bus = Bus()) {
        _parkSwitch = bus->Subscribe<server::SwitchToOtherUserParkMessage>(
            [this](const server::SwitchToOtherUserParkMessage&) { HideTooltip(0.0f); });
    }
}

void ToolTipBubble::OnStart() {
    Owner().SetActive(false);
}

platform::Vector2 ToolTipBubble::CanvasSize() const {
    const platform::Canvas* canvas = platform::Canvas::NearestCanvas(Owner());
    if (canvas == nullptr) {
        return {};
    }
    // Measures the root canvas, because the nearest one may be nested and smaller.
    return SizeOf(&const_cast<platform::Canvas*>(canvas)->RootCanvas().Owner());
}

platform::Vector2 ToolTipBubble::TipSize() const {
    if (_toolTipBody != nullptr && _toolTipBody->Owner().ActiveSelf()) {
        return SizeOf(&_toolTipBody->Owner());
    }
    // Without an active body the size is estimated from the heading: 200 by 30 counts as 200 by
    // 90.
    const platform::Vector2 header = SizeOf(_toolTipHeader != nullptr ? &_toolTipHeader->Owner() : nullptr);
    return {header.x, header.y * 3.0f};
}

platform::Vector2 ToolTipBubble::OffsetBesideElement(platform::Vector2 p, platform::Vector2 canvas,
                                                     platform::Vector2 elementSize, platform::Vector2 tipSize,
                                                     platform::Vector2 offset, float extraHeight) {
    // Half the element, the gap and half the tip lie between the two centres. For an element of 60
    // by 40, a tip of 200 by 80, no offset and an extra height of 20, dx is 130 plus ElementGap
    // and dy is 20 + 80 + 20 = 120.
    const float dx = offset.x + elementSize.x / 2.0f + ElementGap + tipSize.x / 2.0f;
    const float dy = elementSize.y / 2.0f + offset.y + tipSize.y + extraHeight;
    const float midX = canvas.x / 2.0f;
    const float midY = canvas.y / 2.0f;
    // A point outside the canvas gets no offset; one exactly on the edge still counts as inside.
    if (p.x < 0.0f || p.y < 0.0f || p.x > canvas.x || p.y > canvas.y) {
        return {};
    }
    const bool left = p.x < midX; // a point on the middle line belongs to the right or upper half
    const bool lower = p.y < midY;
    // Points towards the middle of the canvas, so that the tip opens where there is more room.
    return {left ? dx : -dx, lower ? dy : -dy};
}

platform::Vector2 ToolTipBubble::OffsetAtPointer(platform::Vector2 p, platform::Vector2 canvas,
                                                 platform::Vector2 tipSize) {
    if (p.x < 0.0f || p.y < 0.0f || p.x > canvas.x || p.y > canvas.y) {
        return {};
    }
    // Dividing by 1.75 gives a little more than half the size: a tip 175 wide moves by 100, not
    // 87.5, which keeps it off the pointer.
    const float x = tipSize.x / 1.75f;
    const float y = tipSize.y / 1.75f;
    return {p.x < canvas.x / 2.0f ? x : -x, p.y < canvas.y / 2.0f ? y : -y};
}

void ToolTipBubble::PlaceBeside(platform::SceneObject& sender) {
    const platform::Canvas* canvas = platform::Canvas::NearestCanvas(Owner());
    if (canvas == nullptr || rectTransform == nullptr) {
        return;
    }
    platform::SceneObject& root = const_cast<platform::Canvas*>(canvas)->RootCanvas().Owner();
    const auto* rootRect = root.GetComponent<platform::RectTransform>();
    const platform::UiRect area = rootRect != nullptr ? rootRect->GetRect() : platform::UiRect{};
    const platform::Vector3 local = root.InverseTransformPoint(sender.Position());
    // Moves the origin from the canvas pivot to its lower left corner: with area.x at -400, a
    // local x of -300 becomes 100. OffsetBesideElement expects coordinates from 0 up to the canvas
    // size.
    const platform::Vector2 p{local.x - area.x, local.y - area.y};
    // Depends on the active state that ShowText has just set for this header.
    const bool headerShown =
        _headerContainerTransform != nullptr && _headerContainerTransform->Owner().ActiveSelf();
    const float headerHeight =
        headerShown && _toolTipHeader != nullptr ? SizeOf(&_toolTipHeader->Owner()).y : 0.0f;
    rectTransform->SetAnchoredPosition(p + OffsetBesideElement(p, {area.width, area.height}, SizeOf(&sender),
                                                               TipSize(), _currentOffset, headerHeight));
}

void ToolTipBubble::PlaceAtPointer() {
    if (rectTransform == nullptr) {
        return;
    }
    const platform::Vector2 canvas = CanvasSize();
    const platform::Vector2 screen = Owner().Graph().Extension<platform::UiSystem>().ScreenSize();
    const platform::Vector2 pointer = Owner().Graph().Extension<platform::Input>().MousePosition();
    // Guards the divisions below; the bubble then stays where it was.
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        return;
    }
    // Converts screen pixels to canvas units: pixel 960 of 1920 on a canvas 800 wide becomes 400.
    const platform::Vector2 p{pointer.x / screen.x * canvas.x, pointer.y / screen.y * canvas.y};
    rectTransform->SetAnchoredPosition(p + OffsetAtPointer(p, canvas, TipSize()));
}

void ToolTipBubble::ShowText(const std::string& header, const std::string& body, float offsetX, float offsetY,
                             platform::SceneObject* sender) {
    _currentSender = sender != nullptr ? sender->Ref() : platform::SceneRef<platform::SceneObject>();
    _currentOffset = {offsetX, offsetY};
    Owner().SetActive(true);
    // The background stays off until CheckLayout turns it on at the end of the frame, so it does
    // not appear before the new text had a chance to be laid out.
    if (_backgroundTransform != nullptr) {
        _backgroundTransform->Owner().SetActive(false);
    }
    if (_headerContainerTransform != nullptr) {
        _headerContainerTransform->Owner().SetActive(!header.empty());
    }
    const float width = header.empty() ? NORMAL_TOOLTIP_WIDTH : HEADER_TOOLTIP_WIDTH;
    if (_bodyCanvasGroup != nullptr) {
        if (auto* rect = _bodyCanvasGroup->Owner().GetComponent<platform::RectTransform>()) {
            rect->SetSizeDelta({width, 100.0f});
        }
    }
    if (_toolTipBody != nullptr) {
        if (auto* rect = _toolTipBody->Owner().GetComponent<platform::RectTransform>()) {
            rect->SetSizeDelta({width, 100.0f});
        }
        _toolTipBody->SetText(body);
    }
    if (_toolTipHeader != nullptr) {
        _toolTipHeader->SetText(header);
    }
    _tooltipActive = true;
    if (_bodyCanvasGroup != nullptr) {
        // The body stays transparent until DimensionTweenFinished raises the alpha again.
        _bodyCanvasGroup->SetAlpha(0.0f);
    }
    // Placement reads the sizes and active states set above, so it has to come after them.
    if (sender != nullptr) {
        PlaceBeside(*sender);
    } else {
        PlaceAtPointer();
    }
    StartRootRoutine(Owner().Graph(), CheckLayout(platform::RefTo(*this)));
}

// Static, with the reference taken by value, so the coroutine frame owns its copy. The bubble may
// be destroyed during the wait and is therefore fetched again afterwards.
platform::Routine ToolTipBubble::CheckLayout(platform::SceneRef<ToolTipBubble> self) {
    co_await platform::EndOfFrame();
    ToolTipBubble* bubble = self.Get();
    if (bubble == nullptr || !bubble->Owner().ActiveInHierarchy()) {
        co_return;
    }
    if (bubble->_backgroundTransform != nullptr) {
        bubble->_backgroundTransform->Owner().SetActive(true);
    }
    // A heading laid out for an older text would show cut or doubled lines.
    if (bubble->_toolTipHeader != nullptr && bubble->_toolTipHeader->Owner().ActiveInHierarchy()) {
        const platform::TextInfo& info = bubble->_toolTipHeader->GetTextInfo();
        const std::int32_t length = CodePoints(bubble->_toolTipHeader->VisibleText());
        for (std::size_t i = 0; i < info.lines.size(); ++i) {
            // A line ends where the next one starts, the last line at the total character count.
            // If the layout still covers 12 characters and the visible heading has 8, the end of
            // 12 exceeds 8 and the tip is closed.
            const std::int32_t end =
                i + 1 < info.lines.size() ? info.lines[i + 1].firstCharacterIndex : info.characterCount;
            if (end > length) {
                bubble->HideTooltip(0.0f);
                co_return;
            }
        }
    }
}

platform::Routine ToolTipBubble::DelayedHide(platform::SceneRef<ToolTipBubble> self, float delay) {
    co_await platform::WaitSeconds(delay);
    if (ToolTipBubble* bubble = self.Get()) {
        bubble->Owner().SetActive(false);
        bubble->_tooltipActive = false;
    }
}

void ToolTipBubble::HideTooltip(float delay) {
    if (delay > 0.0f) {
        // Replaces a hide already waiting, so the latest delay counts. Until it has passed,
        // _tooltipActive stays true and OnPointerUp still treats the tip as open.
        _delayedHide.Stop();
        _delayedHide = StartRootRoutine(Owner().Graph(), DelayedHide(platform::RefTo(*this), delay));
        return;
    }
    Owner().SetActive(false);
    _tooltipActive = false;
}

void ToolTipBubble::StopDelayedHide() {
    // The pending hide is carried out now instead of being dropped, so the next ShowText starts
    // from an inactive bubble.
    _delayedHide.Stop();
    Owner().SetActive(false);
    _tooltipActive = false;
}

void ToolTipBubble::DimensionTweenFinished() {
    if (_bodyCanvasGroup != nullptr) {
        _bodyCanvasGroup->SetAlpha(1.0f);
    }
    if (rectTransform == nullptr || _backgroundTransform == nullptr) {
        return;
    }
    const platform::Vector2 screen = Owner().Graph().Extension<platform::UiSystem>().ScreenSize();
    const platform::Vector2 pointer = Owner().Graph().Extension<platform::Input>().MousePosition();
    const platform::Vector2 anchored = rectTransform->AnchoredPosition();
    const platform::Vector2 background = SizeOf(&_backgroundTransform->Owner());
    // Measures y downwards from the top of the screen, for the background and the pointer alike,
    // so that the two can be compared.
    const platform::UiRect r{anchored.x, screen.y - anchored.y, background.x, background.y};
    const platform::Vector2 m{pointer.x, screen.y - pointer.y};
    if (r.Contains(m)) {
        // Raises the bubble until its lower edge meets the pointer. With a screen height of 600,
        // anchored y 200, background height 100 and pointer y 150, YMax is 500 and m.y 450, so the
        // new y is 50 + 200 = 250.
        rectTransform->SetAnchoredPosition({anchored.x, r.YMax() - m.y + anchored.y});
    }
}

} // namespace mirelon::ui
