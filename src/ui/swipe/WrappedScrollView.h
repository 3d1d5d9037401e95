#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/UiEvent.h"
#include "ui/swipe/ReliableSwipeControl.h"
#include "ui/swipe/SwipeTypes.h"

#include <array>
#include <vector>

namespace mirelon::platform {
class Camera;
class Canvas;
class Image;
class RectTransform;
class Scrollbar;
class SceneObject;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::ui {

class SwipeListConfig;

// A page scroller: its direct children are the pages. A drag moves every page together, a release
// lets the current page glide back into the view, and a swipe longer than the threshold makes the
// next or previous page current. Input comes from its own polling routine (ReliableSwipeControl).
class WrappedScrollView : public platform::Component {
public:
    // An axis-aligned box in the view's own space.
    struct Bounds {
        platform::Vector2 min;
        platform::Vector2 max;
        platform::Vector2 Center() const { return (min + max) * 0.5f; }
        platform::Vector2 Size() const { return max - min; }
    };

    WrappedScrollView();
    ~WrappedScrollView() override;

    // The effective lock: set by code, blocked, disabled by the lock system, or behind a popup.
    bool Locked() const;
    void Locked(bool locked);
    bool Blocked() const { return _blocked; }
    void Blocked(bool blocked);
    bool InputDisable() const { return _inputDisable; }
    void InputDisable(bool disable);
    // The navigator's current window holds this scroller and a popup is open over it.
    bool InBackground() const;

    float SwipeThreshold() const { return SwipeControl.SwipeThreshold; }
    void SwipeThreshold(float threshold) { SwipeControl.SwipeThreshold = threshold; }

    // The current page: the one a swipe, tween or jump chose while it is active, else the closest.
    platform::SceneObject* Content() const { return GetCurrentContent(); }
    platform::SceneObject* GetCurrentContent() const;
    // The active page nearest to the view's centre; ties go to the earlier page.
    platform::SceneObject* GetClosestChild() const;

    // Animates every page so that child index becomes current; an index outside does nothing.
    void TweenToPage(int index);
    // Ends a running drag as a release does.
    void ResetDrag() { OnEndSwipeDrag(); }
    void ResetContentToFirstPage();
    void ResetCachedContents() { _cachedContent = {}; }

    bool horizontal() const { return m_Horizontal; }
    void horizontal(bool value) { m_Horizontal = value; }
    bool vertical() const { return m_Vertical; }
    void vertical(bool value) { m_Vertical = value; }
    MovementType movementType() const { return m_MovementType; }
    void movementType(MovementType type) { m_MovementType = type; }
    float UnrestrictedSwipeSpeed() const { return m_UnrestrictedSwipeSpeed; }
    void UnrestrictedSwipeSpeed(float speed) { m_UnrestrictedSwipeSpeed = speed; }
    float elasticity() const { return m_Elasticity; }
    void elasticity(float value) { m_Elasticity = value; }
    bool inertia() const { return m_Inertia; }
    void inertia(bool value) { m_Inertia = value; }
    float decelerationRate() const { return m_DecelerationRate; }
    void decelerationRate(float value) { m_DecelerationRate = value; }
    float scrollSensitivity() const { return m_ScrollSensitivity; }
    void scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    float ScrollbarFadeSpeed() const { return m_ScrollbarFadeSpeed; }
    void ScrollbarFadeSpeed(float value) { m_ScrollbarFadeSpeed = value; }
    platform::Vector2 velocity() const { return m_Velocity; }
    void velocity(platform::Vector2 value) { m_Velocity = value; }
    platform::UiEvent<platform::Vector2>& onValueChanged() { return m_OnValueChanged; }
    platform::Scrollbar* horizontalScrollbar() const { return m_HorizontalScrollbar; }
    void horizontalScrollbar(platform::Scrollbar* scrollbar);
    platform::Scrollbar* verticalScrollbar() const { return m_VerticalScrollbar; }
    void verticalScrollbar(platform::Scrollbar* scrollbar);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float value) { SetHorizontalNormalizedPosition(value); }
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float value) { SetVerticalNormalizedPosition(value); }
    platform::Vector2 normalizedPosition() const;
    void normalizedPosition(platform::Vector2 value);
    bool SwipeTriggered() const { return _swipeTriggered; }
    bool Dragging() const { return m_Dragging; }
    bool Tweening() const { return _m_TweenToPage; }
    bool JumpPending() const { return m_JumpToPage; }

    const std::vector<platform::SceneObject*>& AllChildren() const { return AllChildrenList; }
    int IndexOfChild(const platform::SceneObject* page) const;

    // Whether a screen point lies inside the view as the UI camera sees it.
    bool ContainsScreenPoint(platform::Vector2 screen) const;

    // Called with PREV or NEXT whenever another page has become current.
    virtual void UpdatePageSelection(ScrollDirection dir);

    // The input routine's callbacks.
    void OnBeginSwipeDrag(platform::Vector2 position);
    void OnSwipeDrag(platform::Vector2 position, platform::Vector2 delta);
    void OnEndSwipeDrag();
    void OnSwipe(SwipeTrigger trigger);
    // Not locked, active, and a current page exists.
    bool IsActive() const;

    void UpdateChildrenLists();
    void UpdateBounds();
    platform::Vector2 CalculateOffset(platform::Vector2 delta) const;
    // Adds offset (enabled axes only) to every page's anchored position.
    void MoveChildren(platform::Vector2 offset);
    void UpdateScrollbars();
    void SetHorizontalNormalizedPosition(float value);
    // Leaves a vertical list where it is: its correction runs along x, which a vertical list drops.
    void SetVerticalNormalizedPosition(float value);

    // Scroll-wheel handler: only refreshes the bounds.
    void OnScroll();

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnLateUpdate(float dt) override;

    // Editor actions: they reorder ActiveChildrenList only, never the hierarchy.
    void SortBasedOnScrollMovement(bool reset);
    void SortAlphabetically();

    template <class V> void Visit(V& v) {
        v("m_MovementType", m_MovementType);
        v("m_UnrestrictedSwipeSpeed", m_UnrestrictedSwipeSpeed);
        v("m_Elasticity", m_Elasticity);
        v("m_Inertia", m_Inertia);
        v("m_DecelerationRate", m_DecelerationRate);
        v("m_ScrollSensitivity", m_ScrollSensitivity);
        v("m_HorizontalScrollbar", m_HorizontalScrollbar);
        v("m_VerticalScrollbar", m_VerticalScrollbar);
        v("m_ScrollbarFadeSpeed", m_ScrollbarFadeSpeed);
        v("FadeScrollbar", FadeScrollbar);
        v("_checkForChildScrollViews", _checkForChildScrollViews);
        v("SwipeThreshold", SwipeControl.SwipeThreshold);
    }

    bool FadeScrollbar = false;
    bool _checkForChildScrollViews = false;
    ReliableSwipeControl SwipeControl;

protected:
    void RefreshSwipeLock(bool wasLocked);
    void EnableOwnSwipe();
    void DisableOwnSwipe();
    void InitializeScrollbars();
    void UnregisterScrollbars();
    void FadeStep(float dt);
    platform::RectTransform* ViewRect() const;
    platform::TweenManager* Tweens() const;
    platform::SceneObject* FirstActive() const;
    platform::SceneObject* LastActive() const;
    // The scroll axis's component of (current − destination), or the view's correction.
    float JumpDistance(const platform::SceneObject& current, const platform::SceneObject& destination) const;
    void CommitSelection(platform::Vector2 offset);

    bool _locked = false;
    bool _blocked = false;
    bool _inputDisable = false;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_UnrestrictedSwipeSpeed = 15.0f;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.2f;
    float m_ScrollSensitivity = 1.0f;
    platform::Scrollbar* m_HorizontalScrollbar = nullptr;
    platform::Scrollbar* m_VerticalScrollbar = nullptr;
    platform::UiEvent<platform::Vector2> m_OnValueChanged;
    platform::Vector2 m_PointerStartLocalCursor;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    platform::Vector2 m_Velocity;
    bool m_Dragging = false;
    platform::Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    platform::Vector2 _draggedDeltaSinceDragStart;
    platform::SceneRef<platform::SceneObject> _cachedContent;
    bool _fadeScrollbarIn = false;
    bool _fadeScrollbarOut = false;
    platform::Canvas* _canvas = nullptr;
    float m_ScrollbarFadeSpeed = 2.0f;
    platform::Image* _scrollbarBackgroundImage = nullptr;
    platform::Image* _scrollbarImage = nullptr;
    float _dragDeltaTime = 0.0f;
    bool m_JumpToPage = false;
    platform::SceneRef<platform::SceneObject> m_DestPage;
    platform::SceneRef<platform::SceneObject> m_CurrentPage;
    platform::SceneRef<platform::SceneObject> m_FirstPage;
    platform::SceneRef<platform::SceneObject> m_LastPage;
    SwipeListConfig* config = nullptr;
    platform::RoutineHandle _reliableSwiping;
    bool _m_TweenToPage = false;
    int itemSize = 100;
    std::vector<platform::SceneObject*> ActiveChildrenList;
    std::vector<platform::SceneObject*> AllChildrenList;
    bool _swipeTriggered = false;
    mutable platform::SceneRef<platform::Camera> _m_viewCam;

private:
    int _horizontalListener = 0;
    int _verticalListener = 0;
    platform::SceneRef<platform::Scrollbar> _verticalListenedTo;
};

} // namespace mirelon::ui
