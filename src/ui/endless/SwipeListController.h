/*
 * Declares a component that steers an endless swipe list through optional buttons and shows its
 * page as a row of dots. The public pointers and flags are its settings, which Visit passes by
 * name to a visitor; the private pointers are filled in by Init. UpdateController and the list's
 * child count event both set _update, which OnLateUpdate consumes.
 */
#pragma once

#include "platform/core/Subscription.h"
#include "platform/json/EnumNames.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace mirelon::platform {
class Button;
class Image;
class LayoutElement;
class RectTransform;
class SceneObject;
} // namespace mirelon::platform

namespace corvane::core::ui {

class EndlessSwipeList;

// Previous, next, first and last buttons and a row of page markers for an endless swipe list.
class SwipeListController : public mirelon::platform::Component {
public:
    enum class SLScrollMode { Page = 0, Item = 1 };

    // Taken by Awake. ListEndless goes on reading this list after ChangeList has put another one
    // in _itemList.
    EndlessSwipeList* SwipeList = nullptr;
    // Holds "InactivePages" (the markers, made from its first image) and "ActivePage".
    mirelon::platform::RectTransform* PageMarkers = nullptr;
    // Step along x from one dot to the next, shared by the markers and the active dot: page 3 at
    // 50 puts the active dot at 150.
    std::int32_t DotDistance = 50;
    SLScrollMode ScrollMode = SLScrollMode::Page;
    mirelon::platform::LayoutElement* LayoutElement = nullptr;
    // When set, a left or right button that cannot be used has its object deactivated; when clear,
    // it stays active but not interactable.
    bool RemoveInactiveButtons = true;
    mirelon::platform::Button* BtnPageLeft = nullptr;
    mirelon::platform::Button* BtnPageRight = nullptr;
    bool RemoveInactiveMinMaxButtons = true;
    mirelon::platform::Button* BtnPageFirst = nullptr;
    mirelon::platform::Button* BtnPageLast = nullptr;
    bool RemoveInactiveButtonContainers = false;
    mirelon::platform::SceneObject* BtnPageLeftContainer = nullptr;
    mirelon::platform::SceneObject* BtnPageRightContainer = nullptr;

    void Init(EndlessSwipeList& swipeList);
    void ChangeList(EndlessSwipeList& swipeList);
    // Rebuilds nothing at once; the dots follow in the next OnLateUpdate.
    void UpdateController() { _update = true; }
    void OnMovePageLeft() { MovePage(-1); }
    void OnMovePageRight() { MovePage(1); }
    void OnMovePageFirst();
    void OnMovePageLast();
    void MovePage(std::int32_t dir);
    void MoveItem(std::int32_t dir);
    std::int32_t ValidateDirection(std::int32_t current, std::int32_t direction, std::int32_t max) const;
    void RefreshButtons();
    void UpdatePagemarkers();

    void Awake() override;
    void OnUpdate(float dt) override;
    void OnLateUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        v("SwipeList", SwipeList);
        v("PageMarkers", PageMarkers);
        v("DotDistance", DotDistance);
        v("ScrollMode", ScrollMode);
        v("LayoutElement", LayoutElement);
        v("RemoveInactiveButtons", RemoveInactiveButtons);
        v("BtnPageLeft", BtnPageLeft);
        v("BtnPageRight", BtnPageRight);
        v("RemoveInactiveMinMaxButtons", RemoveInactiveMinMaxButtons);
        v("BtnPageFirst", BtnPageFirst);
        v("BtnPageLast", BtnPageLast);
        v("RemoveInactiveButtonContainers", RemoveInactiveButtonContainers);
        v("BtnPageLeftContainer", BtnPageLeftContainer);
        v("BtnPageRightContainer", BtnPageRightContainer);
    }

private:
    void OnSwipelistItemsChanged(EndlessSwipeList& list);
    bool ListEndless() const;

    mirelon::platform::RectTransform* _inactivePages = nullptr;
    mirelon::platform::Image* _inactivePage = nullptr;
    mirelon::platform::Image* _activePage = nullptr;
    // Null until Init has run, so the methods that move the list or read its position test it
    // first.
    EndlessSwipeList* _itemList = nullptr;
    mirelon::platform::Subscription _itemsChanged;
    bool _update = false;
};

} // namespace corvane::core::ui

template <> struct mirelon::platform::json::EnumNames<corvane::core::ui::SwipeListController::SLScrollMode> {
    using E = corvane::core::ui::SwipeListController::SLScrollMode;
    // The strings stand apart from the enumerators: renaming one in code leaves its JSON name as
    // it is.
    static constexpr EnumMember<E> Members[] = {{E::Page, "Page"}, {E::Item, "Item"}};
};
