/*
 * Scrolls a set of pages by moving every child of the owner, and settles on single pages. Swipe
 * callbacks shift the pages directly or leave behind a velocity and a chosen page; OnLateUpdate
 * then applies pending jumps, spring and inertia, and brings the scrollbars in line.
 * _cachedContent, while set and active, overrides the nearest page as the current one.
 * MoveChildren compares the current page with m_CurrentPage and reports a change to subclasses
 * through UpdatePageSelection. Page indexes refer to child lists that OnLateUpdate rebuilds, and a
 * running page tween suspends the rest of that update.
 */
#include "ui/swipe/WrappedScrollView.h"

#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiSystem.h"
#include "ui/popups/PopupManager.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/Navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace mirelon::ui {

namespace {

// The world size of one UI unit that the normalized positions assume.
constexpr float UiUnit = 0.0065104f;

platform::RectTransform* RectOf(const platform::SceneObject* object) {
    return object != nullptr ? object->GetComponent<platform::RectTransform>() : nullptr;
}

// A null object, or one without a rect, counts as lying at the origin, so callers can compare
// positions even when there is no current page.
platform::Vector2 Anchored(const platform::SceneObject* object) {
    const auto* rect = RectOf(object);
    return rect != nullptr ? rect->AnchoredPosition() : platform::Vector2{};
}

void SetAlpha(platform::Image* image, float alpha) {
    if (image != nullptr) {
        auto color = image->GetColor();
        color.a = alpha;
        image->SetColor(color);
    }
}

// A missing image reads as fully transparent, so a fade-out without a handle image ends in its
// first step.
float Alpha(const platform::Image* image) {
    return image != nullptr ? image->GetColor().a : 0.0f;
}

bool DifferentBounds(const WrappedScrollView::Bounds& a, const WrappedScrollView::Bounds& b) {
    return !swipe::Equal(a.min, b.min) || !swipe::Equal(a.max, b.max);
}

} // namespace

WrappedScrollView::WrappedScrollView() = default;
WrappedScrollView::~WrappedScrollView() {
    UnregisterScrollbars();
}

// Four independent reasons are combined, so clearing one of them doesn't unlock the view while
// another still holds.
bool WrappedScrollView::Locked() const {
    return _locked || _blocked || _inputDisable || InBackground();
}

void WrappedScrollView::Locked(bool locked) {
    // The combined state is read before the field changes, because RefreshSwipeLock acts only on a
    // real transition. If the view is already blocked, locking it as well neither stops nor
    // restarts anything.
    const bool was = Locked();
    _locked = locked;
    RefreshSwipeLock(was);
}

void WrappedScrollView::Blocked(bool blocked) {
    const bool was = Locked();
    _blocked = blocked;
    RefreshSwipeLock(was);
}

void WrappedScrollView::InputDisable(bool disable) {
    const bool was = Locked();
    _inputDisable = disable;
    RefreshSwipeLock(was);
}

// True only when the owner belongs to the active current window and a popup is open. It is worked
// out on each call, so IsActive turns drags away as soon as a popup shows, without waiting for
// RefreshSwipeLock.
bool WrappedScrollView::InBackground() const {
    const Navigator* navigator = Navigator::Instance(Owner().Graph());
    const BaseWindow* window = navigator != nullptr ? navigator->CurrentBaseWindow() : nullptr;
    if (window == nullptr || !window->IsActiveAndEnabled() || !Owner().IsChildOf(window->Owner())) {
        return false;
    }
    const PopupManager* popups = PopupManager::Instance(Owner().Graph());
    return popups != nullptr && popups->IsAnyPopupActive(true);
}

void WrappedScrollView::RefreshSwipeLock(bool wasLocked) {
    const bool locked = Locked();
    if (locked == wasLocked) {
        return;
    }
    if (locked) {
        m_Dragging = false;
        DisableOwnSwipe();
    } else {
        EnableOwnSwipe();
    }
}

void WrappedScrollView::EnableOwnSwipe() {
    SwipeControl.SwipeType(m_Horizontal ? SwipeDirection::Horizontal : SwipeDirection::Vertical);
    // The swipe direction is updated in any case, but the routine needs an enabled component and
    // must not be started twice, or each gesture would be handled more than once. OnEnable calls
    // this again for a view that was inactive.
    if (!IsActiveAndEnabled() || _reliableSwiping.Running()) {
        return;
    }
    auto& input = Owner().Graph().Extension<platform::Input>();
    _reliableSwiping = StartRoutine(SwipeControl.SwipeInput(
        input, [this](SwipeTrigger trigger) { OnSwipe(trigger); },
        [this](platform::Vector2 point) { return ContainsScreenPoint(point); },
        [this](platform::Vector2 point) { OnBeginSwipeDrag(point); },
        [this](platform::Vector2 point, platform::Vector2 delta) { OnSwipeDrag(point, delta); },
        [this] { OnEndSwipeDrag(); }, *this, _checkForChildScrollViews));
}

void WrappedScrollView::DisableOwnSwipe() {
    if (_reliableSwiping.Running()) {
        StopRoutine(_reliableSwiping);
    }
    _reliableSwiping = {};
    // Runs even when no routine was active. A drag cut short by a lock is thereby closed like a
    // finished one, and its distance becomes velocity.
    OnEndSwipeDrag();
}

platform::RectTransform* WrappedScrollView::ViewRect() const {
    return Owner().GetComponent<platform::RectTransform>();
}

platform::TweenManager* WrappedScrollView::Tweens() const {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<platform::TweenManager>() : nullptr;
}

bool WrappedScrollView::ContainsScreenPoint(platform::Vector2 screen) const {
    const auto* view = ViewRect();
    if (view == nullptr) {
        return false;
    }
    // The camera is looked up by name on first use and then kept. The drag handlers convert points
    // with the same reference, so they rely on this hit test having filled it. While no camera is
    // found, the lookup is repeated on each call and the test runs with a null camera.
    if (_m_viewCam.Get() == nullptr) {
        const platform::SceneObject* cameraObject = Owner().Graph().Find("UICamera");
        auto* camera = cameraObject != nullptr ? cameraObject->GetComponent<platform::Camera>() : nullptr;
        if (camera == nullptr) {
            platform::EngineLog::Info(
                "No 'UICamera' found in Scene...hence this WrappedScrollView has no own swipecheck");
        } else {
            _m_viewCam = platform::RefTo(*camera);
        }
    }
    return platform::RectTransformUtility::RectangleContainsScreenPoint(*view, screen, _m_viewCam.Get());
}

int WrappedScrollView::IndexOfChild(const platform::SceneObject* page) const {
    const auto found = std::find(AllChildrenList.begin(), AllChildrenList.end(), page);
    return found == AllChildrenList.end() || page == nullptr
               ? -1
               : static_cast<int>(found - AllChildrenList.begin());
}

platform::SceneObject* WrappedScrollView::FirstActive() const {
    return ActiveChildrenList.empty() ? nullptr : ActiveChildrenList.front();
}

platform::SceneObject* WrappedScrollView::LastActive() const {
    return ActiveChildrenList.empty() ? nullptr : ActiveChildrenList.back();
}

platform::SceneObject* WrappedScrollView::GetCurrentContent() const {
    if (ActiveChildrenList.empty()) {
        return nullptr;
    }
    // The cached page wins while it is active. This lets a swipe, jump or tween name its target as
    // current before that page has become the nearest one; without a usable cached page, geometry
    // decides.
    if (platform::SceneObject* cached = _cachedContent.Get(); cached != nullptr && cached->ActiveSelf()) {
        return cached;
    }
    return GetClosestChild();
}

platform::SceneObject* WrappedScrollView::GetClosestChild() const {
    const auto* view = ViewRect();
    if (view == nullptr || ActiveChildrenList.empty()) {
        return nullptr;
    }
    // The rect's centre is used instead of the owner's position, since the two differ when the
    // pivot isn't in the middle.
    const platform::Vector2 centre = view->GetRect().Center();
    const platform::Vector3 world = Owner().TransformPoint({centre.x, centre.y, 0.0f});
    platform::SceneObject* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (platform::SceneObject* page : ActiveChildrenList) {
        const platform::Vector3 at = page->Position();
        const float dx = at.x - world.x;
        const float dy = at.y - world.y;
        // Squared distances give the same order without a square root. The strict comparison below
        // keeps the earlier page when two are equally near.
        const float distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            closest = page;
        }
    }
    return closest;
}

bool WrappedScrollView::IsActive() const {
    return !Locked() && IsActiveAndEnabled() && GetCurrentContent() != nullptr;
}

// Changes only the choice of page and moves nothing. OnLateUpdate then measures its offset against
// the first page, and the elastic spring can bring it into view.
void WrappedScrollView::ResetContentToFirstPage() {
    platform::SceneObject* first = FirstActive();
    _cachedContent = first != nullptr ? first->Ref() : platform::SceneRef<platform::SceneObject>{};
}

void WrappedScrollView::UpdateChildrenLists() {
    AllChildrenList = Owner().Children();
    ActiveChildrenList.clear();
    for (platform::SceneObject* child : AllChildrenList) {
        if (child->ActiveSelf()) {
            ActiveChildrenList.push_back(child);
        }
    }
}

// Both bounds are kept in the owner's local space, and the content bounds cover the current page
// alone, not the whole row of pages.
void WrappedScrollView::UpdateBounds() {
    const auto* view = ViewRect();
    if (view == nullptr) {
        return;
    }
    const platform::UiRect rect = view->GetRect();
    m_ViewBounds = {rect.Min(), rect.Max()};
    const platform::SceneObject* content = GetCurrentContent();
    const auto* contentRect = RectOf(content);
    if (contentRect == nullptr) {
        m_ContentBounds = {};
        return;
    }
    // Starting from infinities makes the first corner replace both limits. Taking all the corners
    // keeps the box right for a scaled or rotated page.
    platform::Vector2 min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    platform::Vector2 max{-min.x, -min.y};
    for (const platform::Vector3& corner : contentRect->GetWorldCorners()) {
        const platform::Vector3 local = Owner().InverseTransformPoint(corner);
        min = {std::min(min.x, local.x), std::min(min.y, local.y)};
        max = {std::max(max.x, local.x), std::max(max.y, local.y)};
    }
    platform::Vector2 size = max - min;
    platform::Vector2 centre = (min + max) * 0.5f;
    const platform::Vector2 excess = m_ViewBounds.Size() - size;
    const platform::Vector2 pivot = contentRect->Pivot();
    // A page smaller than the view is widened to the view size about its pivot, so the spare room
    // causes no pull. With a view 100 wide and a page from 0 to 60 with pivot 0, the excess is 40,
    // the centre goes from 30 to 50 and the bounds become 0 to 100.
    if (m_Horizontal && excess.x > 0.0f) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = m_ViewBounds.Size().x;
    }
    if (m_Vertical && excess.y > 0.0f) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = m_ViewBounds.Size().y;
    }
    m_ContentBounds = {centre - size * 0.5f, centre + size * 0.5f};
}

// Gives the shift that closes a gap between page and view after moving by delta, or zero when the
// page covers the view. For a view from 0 to 100 and a page from 20 to 120, the x offset is −20.
platform::Vector2 WrappedScrollView::CalculateOffset(platform::Vector2 delta) const {
    platform::Vector2 offset;
    const Bounds& view = m_ViewBounds;
    const Bounds& page = m_ContentBounds;
    if (m_Horizontal) {
        if (view.min.x < page.min.x + delta.x) {
            offset.x = view.min.x - (page.min.x + delta.x);
        } else if (view.max.x > page.max.x + delta.x) {
            offset.x = view.max.x - (page.max.x + delta.x);
        }
    }
    if (m_Vertical) {
        if (view.max.y > page.max.y + delta.y) {
            offset.y = view.max.y - (page.max.y + delta.y);
        } else if (view.min.y < page.min.y + delta.y) {
            offset.y = view.min.y - (page.min.y + delta.y);
        }
    }
    return offset;
}

void WrappedScrollView::MoveChildren(platform::Vector2 offset) {
    // Movement on a disabled axis is dropped here, which allows callers to pass the same amount
    // for both axes, as the jump in OnLateUpdate does.
    if (!m_Horizontal) {
        offset.x = 0.0f;
    }
    if (!m_Vertical) {
        offset.y = 0.0f;
    }
    // The hierarchy itself (every child, active or not): a page destroyed since the last list
    // rebuild is then never touched.
    for (platform::SceneObject* child : Owner().Children()) {
        if (auto* rect = RectOf(child)) {
            rect->SetAnchoredPosition(rect->AnchoredPosition() + offset);
        }
    }
    // A page change during a pending jump isn't reported, because the jump follows an index that
    // was already chosen and isn't a step made by the user.
    if (GetCurrentContent() != m_CurrentPage.Get() && !m_JumpToPage) {
        CommitSelection(offset);
    }
}

// Tells the subclass which way the current page changed and remembers the new one.
void WrappedScrollView::CommitSelection(platform::Vector2 offset) {
    // Pages moving right or down bring the previous page into view; left or up brings the next.
    // Going from a page at x 0 to one at 800 shifts the children by −800 and so reports NEXT. A
    // zero offset reports nothing, yet the current page is still recorded below.
    if (offset.x > 0.0f || offset.y < 0.0f) {
        UpdatePageSelection(ScrollDirection::PREV);
    } else if (offset.x < 0.0f || offset.y > 0.0f) {
        UpdatePageSelection(ScrollDirection::NEXT);
    }
    // Read again after the notification, since the subclass can change which page is current.
    platform::SceneObject* current = GetCurrentContent();
    m_CurrentPage = current != nullptr ? current->Ref() : platform::SceneRef<platform::SceneObject>{};
}

void WrappedScrollView::UpdatePageSelection(ScrollDirection) {}

void WrappedScrollView::OnBeginSwipeDrag(platform::Vector2 position) {
    if (!IsActive()) {
        return;
    }
    if (const auto* view = ViewRect()) {
        m_PointerStartLocalCursor = platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                                        *view, position, _m_viewCam.Get())
                                        .value_or(platform::Vector2{});
    }
    m_Dragging = true;
    _draggedDeltaSinceDragStart = {};
    UpdateBounds();
}

void WrappedScrollView::OnSwipeDrag(platform::Vector2 position, platform::Vector2 delta) {
    const auto* view = ViewRect();
    if (!IsActive() || view == nullptr ||
        !platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, position, _m_viewCam.Get())
             .has_value()) {
        return;
    }
    const bool severalPages = ActiveChildrenList.size() >= 2;
    const auto fadeIn = [this](platform::Scrollbar* bar) {
        bar->Owner().SetActive(true);
        _fadeScrollbarIn = true;
        _fadeScrollbarOut = false;
    };
    // Small movements don't bring up the scrollbar: a single drag step must exceed 7 on that axis,
    // and there must be at least two active pages.
    if (std::fabs(delta.x) > 7.0f && m_HorizontalScrollbar != nullptr && severalPages) {
        fadeIn(m_HorizontalScrollbar);
    }
    if (std::fabs(delta.y) > 7.0f && m_VerticalScrollbar != nullptr && severalPages) {
        fadeIn(m_VerticalScrollbar);
    }
    // The running sum is what OnEndSwipeDrag turns into the release velocity, so it holds the
    // unscaled input distance.
    _draggedDeltaSinceDragStart = _draggedDeltaSinceDragStart + delta;
    _dragDeltaTime += Owner().Graph().Loop().DeltaTime();

    // Turns screen pixels into canvas units so that the page keeps up with the finger. On a canvas
    // 1920 wide shown on a screen 960 wide, a drag of 10 pixels moves the pages by 20 units.
    // Without a canvas or a valid screen size the factor stays 1.
    platform::Vector2 scale{1.0f, 1.0f};
    const auto& screen = Owner().Graph().Extension<platform::Screen>();
    if (const auto* canvasRect =
            _canvas != nullptr ? _canvas->Owner().GetComponent<platform::RectTransform>() : nullptr;
        canvasRect != nullptr && screen.Width() > 0.0f && screen.Height() > 0.0f) {
        const platform::Vector2 size = canvasRect->Size();
        scale = {size.x / screen.Width(), size.y / screen.Height()};
    }
    MoveChildren(platform::Vector2::Scale(delta, scale));

    const platform::SceneObject* content = GetCurrentContent();
    if (DifferentBounds(m_ViewBounds, m_PrevViewBounds) ||
        DifferentBounds(m_ContentBounds, m_PrevContentBounds) ||
        !swipe::Equal(Anchored(content), m_PrevPosition)) {
        UpdateScrollbars();
        m_PrevPosition = Anchored(content);
        m_PrevViewBounds = m_ViewBounds;
        m_PrevContentBounds = m_ContentBounds;
    }
    UpdateBounds();
}

// The release velocity comes from the whole drag distance and not from its duration. The sum is
// cleared afterwards, so a call with no drag behind it sets the velocity to zero.
void WrappedScrollView::OnEndSwipeDrag() {
    m_Dragging = false;
    m_Velocity = m_Horizontal
                     ? platform::Vector2{_draggedDeltaSinceDragStart.x * m_UnrestrictedSwipeSpeed, 0.0f}
                     : platform::Vector2{0.0f, _draggedDeltaSinceDragStart.y * m_UnrestrictedSwipeSpeed};
    _dragDeltaTime = 0.0f;
    _draggedDeltaSinceDragStart = {};
}

void WrappedScrollView::OnSwipe(SwipeTrigger trigger) {
    if (trigger == SwipeTrigger::None) {
        return;
    }
    const int count = static_cast<int>(AllChildrenList.size());
    // c is the page last reported as current and k the nearest one. They differ when a drag has
    // already carried another page closer to the centre.
    const int c = IndexOfChild(m_CurrentPage.Get());
    const int k = IndexOfChild(GetClosestChild());
    const bool forward =
        (trigger == SwipeTrigger::Right && m_Horizontal) || (trigger == SwipeTrigger::Down && !m_Horizontal);
    int chosen = -1;
    if (forward) {
        // Stepping from c while the two differ stops a long drag plus a swipe from skipping a
        // page: with c at 2 and k at 3 the choice is 3, not 4. When both are 2, the second branch
        // also gives 3.
        if (c != k && c + 1 >= 0 && c + 1 < count) {
            chosen = c + 1;
        } else if (k >= 0 && k < count - 1) {
            chosen = k + 1;
        }
    } else {
        if (c >= 1 && c != k) {
            chosen = c - 1;
        } else if (k >= 1 && k < count) {
            chosen = k - 1;
        }
    }
    // At either end no page may be chosen; the cached page then stays as it was.
    if (chosen >= 0) {
        _cachedContent = AllChildrenList[static_cast<std::size_t>(chosen)]->Ref();
    }
    // Holds back spring and inertia in the next late update that gets that far, so the leftover
    // drag velocity doesn't act in the same frame as the page choice.
    _swipeTriggered = true;
}

float WrappedScrollView::JumpDistance(const platform::SceneObject& current,
                                      const platform::SceneObject& destination) const {
    const platform::Vector2 from = Anchored(&current);
    const platform::Vector2 to = Anchored(&destination);
    // Moving the children by this amount puts the destination where the current page is now. With
    // the current page at 0 and the destination at 800 the result is −800.
    float a = m_Horizontal ? from.x - to.x : from.y - to.y;
    // Equal positions normally mean there is nothing to move. In unrestricted mode the page may
    // have come to rest anywhere, so the distance back to the view's own position is used instead.
    if (a == 0.0f && m_MovementType == MovementType::Unrestricted) {
        const auto* view = ViewRect();
        a = (view != nullptr ? view->AnchoredPosition().x : 0.0f) - from.x;
    }
    return a;
}

void WrappedScrollView::TweenToPage(int index) {
    if (index < 0 || index >= static_cast<int>(AllChildrenList.size())) {
        return;
    }
    _m_TweenToPage = true;
    // The earlier state is remembered so that the end of the tween releases only a lock set here,
    // and not one the caller already held.
    const bool wasLocked = Locked();
    if (!wasLocked) {
        Locked(true);
    }
    platform::SceneObject* destination = AllChildrenList[static_cast<std::size_t>(index)];
    m_DestPage = destination->Ref();
    platform::SceneObject* current = GetCurrentContent();
    const float a = current != nullptr ? JumpDistance(*current, *destination) : 0.0f;
    // The horizontal axis wins when both are enabled, so the pages never slide diagonally.
    const platform::Vector2 offset{m_Horizontal ? a : 0.0f, m_Vertical && !m_Horizontal ? a : 0.0f};
    // Set before the tween starts, so the destination already counts as the current page while the
    // children are still on their way.
    _cachedContent = m_DestPage;

    const std::weak_ptr<const void> alive = Owner().AliveToken();
    const auto finish = [this, alive, wasLocked, offset] {
        // The tween can finish after this object is gone, so the token is checked before any
        // member is touched.
        if (alive.expired()) {
            return;
        }
        if (!wasLocked) {
            Locked(false);
        }
        CommitSelection(offset);
        // Cleared after CommitSelection, so handlers it sets off still see the tween as running;
        // the provider's list-changed handler in UpdatableWrapContent acts only in that state.
        _m_TweenToPage = false;
    };
    platform::TweenManager* tweens = Tweens();
    if (tweens == nullptr) {
        platform::EngineLog::Warning("WrappedScrollView: no tween manager, moving to the page at once");
    }
    for (platform::SceneObject* child : AllChildrenList) {
        auto* rect = RectOf(child);
        if (rect == nullptr) {
            continue;
        }
        const platform::Vector2 end = rect->AnchoredPosition() + offset;
        if (tweens == nullptr) {
            rect->SetAnchoredPosition(end);
            continue;
        }
        auto tween = tweens->AnchorPos(*rect, end, 0.25f);
        // Each child has its own tween of equal length, but only the destination's carries the
        // callback, so the selection is committed once and not once per page.
        if (child == destination) {
            tween->OnComplete(finish);
        }
    }
    UpdateScrollbars();
    if (tweens == nullptr) {
        finish();
    }
}

void WrappedScrollView::OnEnable() {
    config = Owner().GetComponent<SwipeListConfig>();
    // The configuration must be applied before EnableOwnSwipe, which takes the swipe direction
    // from m_Horizontal. With a config present, exactly one axis is enabled.
    if (config != nullptr) {
        m_Horizontal = config->IsHorizontalScrollView;
        m_Vertical = !config->IsHorizontalScrollView;
    }
    if (!Locked()) {
        EnableOwnSwipe();
    }
    // Forgetting the cached page and the tween flag lets an enabled view start from the page that
    // is nearest now; a flag left set would keep OnLateUpdate from doing its work.
    _cachedContent = {};
    _m_TweenToPage = false;
    UpdateChildrenLists();
    UpdateBounds();
}

void WrappedScrollView::OnStart() {
    _canvas = platform::Canvas::NearestCanvas(Owner());
    if (const auto* view = ViewRect()) {
        const platform::Vector2 size = view->Size();
        itemSize = static_cast<int>(m_Horizontal ? size.x : size.y);
    }
    UpdateChildrenLists();
}

void WrappedScrollView::OnDisable() {
    DisableOwnSwipe();
    UnregisterScrollbars();
}

void WrappedScrollView::OnLateUpdate(float) {
    const float dt = Owner().Graph().Loop().UnscaledDeltaTime();
    UpdateChildrenLists();
    platform::SceneObject* content = GetCurrentContent();
    // While a tween runs it owns the page positions, and moving them here as well would work
    // against it.
    if (content == nullptr || _m_TweenToPage) {
        return;
    }
    UpdateBounds();
    platform::Vector2 offset = CalculateOffset({});

    // A jump needs a live destination whose rounded position is off the origin. It takes the whole
    // frame: the return below skips spring and inertia.
    if (platform::SceneObject* destination = m_DestPage.Get();
        m_JumpToPage && destination != nullptr &&
        !(swipe::Round2(Anchored(destination)) == platform::Vector2{})) {
        const float a = JumpDistance(*content, *destination);
        if (swipe::Round2(a) != 0.0f) {
            // m_JumpToPage is still set during this call, which keeps MoveChildren from reporting
            // the jump as a page change. For that reason the flag is cleared only afterwards.
            MoveChildren({a, a});
        }
        _cachedContent = m_DestPage;
        m_JumpToPage = false;
        return;
    }

    // Tiny remainders of offset and velocity are dropped, so the motion comes to rest instead of
    // creeping on for many frames.
    if (swipe::Round2(offset) == platform::Vector2{}) {
        offset = {};
    }
    if (swipe::Round2(m_Velocity) == platform::Vector2{}) {
        m_Velocity = {};
    }
    // Pages move by themselves only when no finger holds them, something is left to correct or
    // coast, and time has passed, since a zero time step can't drive the spring.
    if (!m_Dragging && (!swipe::IsZero(offset) || !swipe::IsZero(m_Velocity)) && !_swipeTriggered &&
        dt > 0.0f) {
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? m_Velocity.x : m_Velocity.y;
            const float axisOffset = axis == 0 ? offset.x : offset.y;
            // An elastic gap comes first: the spring changes the velocity to close it. Without a
            // gap the axis coasts if inertia is on, and otherwise stops at once.
            if (m_MovementType == MovementType::Elastic && axisOffset != 0.0f) {
                v = swipe::SmoothDampVelocity(axisOffset, v, m_Elasticity, dt);
            } else if (m_Inertia) {
                if (m_MovementType == MovementType::Unrestricted) {
                    // Without the cached page the nearest one counts as current, so free coasting
                    // can pass several pages and report each change.
                    _cachedContent = {};
                }
                // Raising the rate to the power of dt makes the slowdown independent of the frame
                // rate. With a rate of 0.1, a velocity of 100 falls to 10 after one second,
                // whether taken in one step or in two halves.
                v *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(v) < 1.0f) {
                    v = 0.0f;
                }
                const bool atFirst = GetCurrentContent() == FirstActive();
                const bool atLast = GetCurrentContent() == LastActive();
                // On the first page a move towards a previous page, or on the last one towards a
                // next page, would run into empty space, so the spring formula damps the velocity
                // there.
                if ((atFirst && (m_Velocity.x > 0.0f || m_Velocity.y < 0.0f)) ||
                    (atLast && (m_Velocity.x < 0.0f || m_Velocity.y > 0.0f))) {
                    v = swipe::SmoothDampVelocity(axisOffset, v, m_Elasticity, dt);
                }
            } else {
                v = 0.0f;
            }
        }
        if (!swipe::IsZero(m_Velocity)) {
            MoveChildren(m_Velocity * dt);
        }
    }
    if (m_Dragging && m_Inertia && dt > 0.0f) {
        // During a drag the velocity follows the measured page speed smoothly. With dt 0.02 the
        // weight is 0.2, so a velocity of 0 and a measured 500 give 100. From 0.1 seconds upwards
        // the clamp takes the measured value as it is.
        const platform::Vector2 measured = (Anchored(content) - m_PrevPosition) * (1.0f / dt);
        m_Velocity = m_Velocity + (measured - m_Velocity) * std::clamp(dt * 10.0f, 0.0f, 1.0f);
    }

    // The movement above can change both the bounds and the current page, so both are read again
    // before they are compared with the recorded values.
    UpdateBounds();
    content = GetCurrentContent();
    if (DifferentBounds(m_ViewBounds, m_PrevViewBounds) ||
        DifferentBounds(m_ContentBounds, m_PrevContentBounds) ||
        !swipe::Equal(Anchored(content), m_PrevPosition)) {
        UpdateScrollbars();
        m_PrevPosition = Anchored(content);
        m_PrevViewBounds = m_ViewBounds;
        m_PrevContentBounds = m_ContentBounds;
    }
    // Once the pages rest and no finger is down, visible bars begin to fade out; OnSwipeDrag
    // reverses this when a new drag is large enough.
    if (swipe::IsZero(m_Velocity) && !m_Dragging) {
        for (platform::Scrollbar* bar : {m_HorizontalScrollbar, m_VerticalScrollbar}) {
            if (bar != nullptr && bar->Owner().ActiveSelf()) {
                _fadeScrollbarIn = false;
                _fadeScrollbarOut = true;
            }
        }
    }
    FadeStep(Owner().Graph().Loop().DeltaTime());
    // Cleared only at the end, so the early returns above leave a swipe pending for a later frame.
    _swipeTriggered = false;
}

// Scrollbars

void WrappedScrollView::horizontalScrollbar(platform::Scrollbar* scrollbar) {
    // The listener must come off the old bar before the field is overwritten, as its id belongs to
    // that bar. An id of 0 means that none is attached.
    if (m_HorizontalScrollbar != nullptr && _horizontalListener != 0) {
        m_HorizontalScrollbar->OnValueChanged().RemoveListener(_horizontalListener);
        _horizontalListener = 0;
    }
    m_HorizontalScrollbar = scrollbar;
    if (scrollbar != nullptr) {
        _horizontalListener = scrollbar->OnValueChanged().AddListener(
            [this](float value) { SetHorizontalNormalizedPosition(value); });
    }
}

void WrappedScrollView::verticalScrollbar(platform::Scrollbar* scrollbar) {
    // The old bar is reached through _verticalListenedTo and not m_VerticalScrollbar, which may
    // already name a bar that has no listener yet.
    if (platform::Scrollbar* old = _verticalListenedTo.Get(); old != nullptr && _verticalListener != 0) {
        old->OnValueChanged().RemoveListener(_verticalListener);
    }
    _verticalListener = 0;
    _verticalListenedTo = {};
    m_VerticalScrollbar = scrollbar;
    if (scrollbar != nullptr) {
        _verticalListener = scrollbar->OnValueChanged().AddListener(
            [this](float value) { SetVerticalNormalizedPosition(value); });
        _verticalListenedTo = platform::RefTo(*scrollbar);
    }
}

void WrappedScrollView::UnregisterScrollbars() {
    // OnDisable and the destructor both come here. Clearing the id and the reference makes a
    // repeated call do nothing, and lets InitializeScrollbars notice that the bar needs its
    // listener again.
    if (platform::Scrollbar* old = _verticalListenedTo.Get(); old != nullptr && _verticalListener != 0) {
        old->OnValueChanged().RemoveListener(_verticalListener);
    }
    _verticalListener = 0;
    _verticalListenedTo = {};
}

void WrappedScrollView::InitializeScrollbars() {
    for (platform::Scrollbar* bar : {m_HorizontalScrollbar, m_VerticalScrollbar}) {
        if (bar == nullptr) {
            continue;
        }
        _scrollbarBackgroundImage = bar->Owner().GetComponent<platform::Image>();
        _scrollbarImage = bar->HandleRect() != nullptr
                              ? bar->HandleRect()->Owner().GetComponent<platform::Image>()
                              : nullptr;
        // With fading turned on the bars are left to the drag and FadeStep; otherwise they are
        // shown at full strength as soon as there are two pages to scroll between.
        if (!FadeScrollbar && ActiveChildrenList.size() >= 2) {
            bar->Owner().SetActive(true);
            SetAlpha(_scrollbarBackgroundImage, 1.0f);
            SetAlpha(_scrollbarImage, 1.0f);
        }
    }
    // Attaches the listener to a bar that was set without the setter or was released on disable.
    // The comparison prevents a second registration on the same bar.
    if (m_VerticalScrollbar != nullptr && _verticalListenedTo.Get() != m_VerticalScrollbar) {
        verticalScrollbar(m_VerticalScrollbar);
    }
}

void WrappedScrollView::UpdateScrollbars() {
    if (ActiveChildrenList.size() < 2) {
        return;
    }
    // The handle takes one page's share of the bar: 0.25 for four active pages. The return above
    // leaves the bars untouched when there is nothing to scroll.
    const float handle = 1.0f / static_cast<float>(ActiveChildrenList.size());
    const bool hasContent = GetCurrentContent() != nullptr;
    // Without notifying: the bar follows the pages here, and its listener would move them back.
    if (m_HorizontalScrollbar != nullptr) {
        m_HorizontalScrollbar->SetSize(handle);
        if (hasContent) {
            m_HorizontalScrollbar->SetValueWithoutNotify(horizontalNormalizedPosition());
        }
    }
    if (m_VerticalScrollbar != nullptr) {
        m_VerticalScrollbar->SetSize(handle);
        if (hasContent) {
            m_VerticalScrollbar->SetValueWithoutNotify(verticalNormalizedPosition());
        }
    }
}

float WrappedScrollView::horizontalNormalizedPosition() const {
    const auto* view = ViewRect();
    const platform::SceneObject* first = FirstActive();
    if (view == nullptr || first == nullptr || ActiveChildrenList.size() < 2) {
        return 0.0f;
    }
    // The result runs from 0 on the first page to 1 on the last, assuming pages as wide as the
    // view. With five pages and the third one centred, the first lies two widths to the left and
    // the span is four, giving 0.5.
    const float span = view->Size().x * UiUnit * static_cast<float>(ActiveChildrenList.size() - 1);
    return span != 0.0f ? (Owner().Position().x - first->Position().x) / span : 0.0f;
}

float WrappedScrollView::verticalNormalizedPosition() const {
    const auto* view = ViewRect();
    const platform::SceneObject* first = FirstActive();
    if (view == nullptr || first == nullptr || ActiveChildrenList.size() < 2) {
        return 0.0f;
    }
    const float span = view->Size().y * UiUnit * static_cast<float>(ActiveChildrenList.size() - 1);
    // The subtraction is the other way round from the horizontal case, because the first page
    // rises above the owner as the list scrolls down.
    return span != 0.0f ? (first->Position().y - Owner().Position().y) / span : 0.0f;
}

platform::Vector2 WrappedScrollView::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void WrappedScrollView::normalizedPosition(platform::Vector2 value) {
    SetHorizontalNormalizedPosition(value.x);
    SetVerticalNormalizedPosition(value.y);
}

void WrappedScrollView::SetHorizontalNormalizedPosition(float value) {
    UpdateBounds();
    const auto* view = ViewRect();
    platform::SceneObject* first = FirstActive();
    const auto* firstRect = RectOf(first);
    if (GetCurrentContent() == nullptr || view == nullptr || firstRect == nullptr) {
        return;
    }
    const float pages = static_cast<float>(ActiveChildrenList.size()) - 1.0f;
    // Inverts horizontalNormalizedPosition: it finds where the first page must lie for the wanted
    // value. With five pages and a value of 0.5, that is two view widths left of the owner.
    const float targetWorldX = Owner().Position().x - view->Size().x * UiUnit * pages * value;
    const platform::Vector3 local = Owner().InverseTransformPoint({targetWorldX, first->Position().y, 0.0f});
    const float target = local.x + firstRect->Size().x * 0.5f;
    const float difference = target - firstRect->AnchoredPosition().x;
    // Differences up to 0.01 are ignored, so a bar that already matches the pages causes no
    // movement or page change. Otherwise all children shift together and keep their spacing.
    if (std::fabs(difference) > 0.01f) {
        MoveChildren({difference, 0.0f});
    }
}

void WrappedScrollView::SetVerticalNormalizedPosition(float) {
    UpdateBounds();
}

void WrappedScrollView::FadeStep(float dt) {
    if (!FadeScrollbar || (m_HorizontalScrollbar == nullptr && m_VerticalScrollbar == nullptr)) {
        return;
    }
    // The fade speed is alpha per second: at a speed of 2 and a dt of 0.1, each step changes alpha
    // by 0.2, and a full fade takes five steps.
    const float step = dt * m_ScrollbarFadeSpeed;
    // Fading in takes precedence when both flags are set. The handle image alone decides when a
    // fade has finished, and the background just follows.
    if (_fadeScrollbarIn) {
        const float alpha = std::min(1.0f, Alpha(_scrollbarImage) + step);
        SetAlpha(_scrollbarImage, alpha);
        SetAlpha(_scrollbarBackgroundImage, std::min(1.0f, Alpha(_scrollbarBackgroundImage) + step));
        if (alpha >= 1.0f) {
            _fadeScrollbarIn = false;
        }
    } else if (_fadeScrollbarOut) {
        const float alpha = std::max(0.0f, Alpha(_scrollbarImage) - step);
        SetAlpha(_scrollbarImage, alpha);
        SetAlpha(_scrollbarBackgroundImage, std::max(0.0f, Alpha(_scrollbarBackgroundImage) - step));
        if (alpha <= 0.0f) {
            _fadeScrollbarOut = false;
            // The bars are deactivated only after the handle is fully transparent, so they don't
            // vanish in the middle of a fade.
            for (platform::Scrollbar* bar : {m_HorizontalScrollbar, m_VerticalScrollbar}) {
                if (bar != nullptr) {
                    bar->Owner().SetActive(false);
                }
            }
        }
    }
}

void WrappedScrollView::OnScroll() {
    if (IsActive()) {
        UpdateBounds();
    }
}

// Reorders only the list and not the scene hierarchy, and takes in inactive children too. The
// order lasts until UpdateChildrenLists runs again, which OnLateUpdate does each time.
void WrappedScrollView::SortAlphabetically() {
    ActiveChildrenList = Owner().Children();
    std::stable_sort(
        ActiveChildrenList.begin(), ActiveChildrenList.end(),
        [](const platform::SceneObject* a, const platform::SceneObject* b) { return a->Name() < b->Name(); });
}

void WrappedScrollView::SortBasedOnScrollMovement(bool reset) {
    ActiveChildrenList = Owner().Children();
    // Both orders follow the reading direction: left to right by rising x, or top to bottom by
    // falling y. The stable sort keeps pages at equal positions in hierarchy order.
    if (m_Horizontal) {
        std::stable_sort(ActiveChildrenList.begin(), ActiveChildrenList.end(),
                         [](const platform::SceneObject* a, const platform::SceneObject* b) {
                             return a->LocalPosition().x < b->LocalPosition().x;
                         });
    } else {
        std::stable_sort(ActiveChildrenList.begin(), ActiveChildrenList.end(),
                         [](const platform::SceneObject* a, const platform::SceneObject* b) {
                             return a->LocalPosition().y > b->LocalPosition().y;
                         });
    }
    if (!reset) {
        return;
    }
    for (std::size_t i = 0; i < ActiveChildrenList.size(); ++i) {
        platform::SceneObject* child = ActiveChildrenList[i];
        if (auto* rect = RectOf(child)) {
            // Repositions the pages at even steps of itemSize, changing only the scroll axis. With
            // horizontal pages 800 wide, the first goes to −800, the second to 0 and the third to
            // 800. OnStart must have set itemSize before this.
            const platform::Vector2 at = rect->AnchoredPosition();
            const float index = static_cast<float>(i);
            rect->SetAnchoredPosition(
                m_Horizontal ? platform::Vector2{static_cast<float>(itemSize) * (index - 1.0f), at.y}
                             : platform::Vector2{at.x, -index * static_cast<float>(itemSize)});
        }
        // The first page is switched off, but it stays in ActiveChildrenList until the lists are
        // rebuilt.
        if (i == 0) {
            child->SetActive(false);
        }
    }
}

} // namespace mirelon::ui
