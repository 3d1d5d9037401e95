/*
 * Turns button clicks into page or item jumps on a swipe list and keeps the buttons and page dots
 * in step with where the list stands. Awake wires the buttons and hands the configured list to
 * Init, which subscribes to its child count event and marks the dots for a rebuild. A click just
 * asks the list to move; the position is not stored here but read back from the list, where
 * OnUpdate places the active dot and OnLateUpdate sets the buttons and, when marked, rebuilds the
 * dots.
 */
#include "ui/endless/SwipeListController.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/endless/EndlessSwipeList.h"

#include <algorithm>

namespace corvane::core::ui {

namespace platform = mirelon::platform;

// The clicks are wired even with no configured list, because one can be given later through Init
// or ChangeList; until then the handlers return without doing anything.
void SwipeListController::Awake() {
    if (SwipeList != nullptr) {
        Init(*SwipeList);
    }
    if (BtnPageLeft != nullptr) {
        BtnPageLeft->OnClick().AddListener([this] { OnMovePageLeft(); });
    }
    if (BtnPageRight != nullptr) {
        BtnPageRight->OnClick().AddListener([this] { OnMovePageRight(); });
    }
    if (BtnPageFirst != nullptr) {
        BtnPageFirst->OnClick().AddListener([this] { OnMovePageFirst(); });
    }
    if (BtnPageLast != nullptr) {
        BtnPageLast->OnClick().AddListener([this] { OnMovePageLast(); });
    }
}

void SwipeListController::Init(EndlessSwipeList& swipeList) {
    _itemList = &swipeList;
    _itemsChanged = swipeList.EventChildcountChanged.Subscribe(
        [this](EndlessSwipeList& list) { OnSwipelistItemsChanged(list); });
    if (PageMarkers != nullptr) {
        // The marker objects are found by name, and a missing one leaves its pointer null, which
        // UpdatePagemarkers and OnUpdate test for.
        platform::SceneObject* container = PageMarkers->Owner().FindChild("InactivePages");
        _inactivePages = container != nullptr ? container->GetComponent<platform::RectTransform>() : nullptr;
        _inactivePage =
            container != nullptr ? container->GetComponentInChildren<platform::Image>(true) : nullptr;
        platform::SceneObject* active = PageMarkers->Owner().FindChild("ActivePage");
        _activePage = active != nullptr ? active->GetComponent<platform::Image>() : nullptr;
    }
    _update = true;
}

void SwipeListController::ChangeList(EndlessSwipeList& swipeList) {
    _itemsChanged.Dispose();
    Init(swipeList);
}

void SwipeListController::OnSwipelistItemsChanged(EndlessSwipeList& list) {
    if (&list != _itemList) {
        _itemsChanged.Dispose();
        return;
    }
    // Only marks the change, so several child count events in one frame lead to a single rebuild
    // in OnLateUpdate.
    _update = true;
}

// The configured list decides, as the buttons were wired for it.
bool SwipeListController::ListEndless() const {
    return SwipeList != nullptr && SwipeList->Endless;
}

void SwipeListController::MovePage(std::int32_t dir) {
    if (_itemList == nullptr) {
        return;
    }
    if (ScrollMode == SLScrollMode::Item) {
        MoveItem(dir);
        return;
    }
    std::int32_t page = _itemList->Page() + dir;
    if (!ListEndless()) {
        // With 5 pages, a step right from page 4 gives 5 and is clamped back to 4. The inner max
        // holds the upper bound at 0 for an empty list, since std::clamp needs a low bound no
        // greater than the high one.
        page = std::clamp(page, 0, std::max(_itemList->PageCount() - 1, 0));
    }
    // An endless list gets the index unclamped: left from page 0 asks it for page -1.
    _itemList->GotoPage(page);
}

void SwipeListController::MoveItem(std::int32_t dir) {
    if (_itemList == nullptr) {
        return;
    }
    std::int32_t item = _itemList->Item() + dir;
    if (!ListEndless()) {
        item = std::clamp(item, 0, std::max(_itemList->ItemCount() - 1, 0));
    }
    _itemList->GotoItem(item);
}

void SwipeListController::OnMovePageFirst() {
    if (_itemList == nullptr) {
        return;
    }
    if (ScrollMode == SLScrollMode::Item) {
        _itemList->GotoItem(0);
    } else {
        _itemList->GotoPage(0);
    }
}

void SwipeListController::OnMovePageLast() {
    if (_itemList == nullptr) {
        return;
    }
    if (ScrollMode == SLScrollMode::Item) {
        _itemList->GotoItem(_itemList->ItemCount() - 1);
    } else {
        _itemList->GotoPage(std::max(_itemList->PageCount() - 1, 0));
    }
}

std::int32_t SwipeListController::ValidateDirection(std::int32_t current, std::int32_t direction,
                                                    std::int32_t max) const {
    const std::int32_t next = current + direction;
    return ListEndless() ? next : std::clamp(next, 0, std::max(max - 1, 0));
}

void SwipeListController::RefreshButtons() {
    // An endless list has no ends to mark, so its buttons keep the state they already had.
    if (_itemList == nullptr || _itemList->Endless) {
        return;
    }
    const bool items = ScrollMode == SLScrollMode::Item;
    const std::int32_t current = items ? _itemList->Item() : _itemList->Page();
    const std::int32_t lastPage = std::max(_itemList->PageCount() - 1, 0);
    // In Item mode 10 items at 4 per page keep the right button on up to item 5 and turn it off
    // from item 6, where the last four begin. In Page mode it is off on the last page alone.
    const bool beforeEnd =
        items ? current < _itemList->ItemCount() - _itemList->ItemsPerPage : current != lastPage;
    const auto show = [](platform::Button* button, bool interactable, bool removeInactive) {
        if (button != nullptr) {
            button->SetInteractable(interactable);
            button->Owner().SetActive(interactable || !removeInactive);
        }
    };
    show(BtnPageLeft, current != 0, RemoveInactiveButtons);
    show(BtnPageRight, beforeEnd, RemoveInactiveButtons);
    show(BtnPageFirst, current > 0, RemoveInactiveMinMaxButtons);
    show(BtnPageLast, beforeEnd, RemoveInactiveMinMaxButtons);
    // A list that fits on one page, such as 4 items at 4 per page, hides both containers if the
    // flag asks for it.
    const bool containers =
        _itemList->ItemCount() > _itemList->ItemsPerPage || !RemoveInactiveButtonContainers;
    for (platform::SceneObject* container : {BtnPageLeftContainer, BtnPageRightContainer}) {
        if (container != nullptr) {
            container->SetActive(containers);
        }
    }
}

void SwipeListController::UpdatePagemarkers() {
    if (PageMarkers == nullptr || _itemList == nullptr) {
        return;
    }
    const std::int32_t pages = _itemList->PageCount();
    if (_inactivePages != nullptr) {
        platform::SceneObject& container = _inactivePages->Owner();
        while (_inactivePage != nullptr && static_cast<std::int32_t>(container.ChildCount()) < pages) {
            // Read before Instantiate adds the child, so the count is the new marker's slot: the
            // third marker has index 2 and sits at x 100 for a DotDistance of 50.
            const auto index = static_cast<float>(container.ChildCount());
            platform::SceneObject& marker = container.Graph().Instantiate(_inactivePage->Owner(), &container);
            marker.SetActive(true);
            if (auto* rect = marker.GetComponent<platform::RectTransform>()) {
                rect->SetAnchoredPosition({index * static_cast<float>(DotDistance), 0.0f});
            }
        }
        // Surplus markers go from the end; detached at once so the count is right this frame.
        while (static_cast<std::int32_t>(container.ChildCount()) > pages) {
            platform::SceneObject& surplus = *container.Child(container.ChildCount() - 1);
            container.Graph().DestroyImmediate(surplus);
        }
    }
    const platform::Vector2 at = PageMarkers->AnchoredPosition();
    // Shifting by half the row's width centres it: 5 pages 50 apart span 200, so x becomes -100.
    // One page or none gives 0.
    PageMarkers->SetAnchoredPosition(
        {-static_cast<float>(DotDistance) * 0.5f * static_cast<float>(std::max(pages - 1, 0)), at.y});
}

void SwipeListController::OnUpdate(float) {
    if (_activePage != nullptr && _itemList != nullptr) {
        if (auto* rect = _activePage->Owner().GetComponent<platform::RectTransform>()) {
            rect->SetAnchoredPosition({static_cast<float>(_itemList->Page() * DotDistance), 0.0f});
        }
    }
}

void SwipeListController::OnLateUpdate(float) {
    RefreshButtons();
    if (_update) {
        // Cleared before the rebuild, so a request raised while it runs is kept for the next
        // frame.
        _update = false;
        UpdatePagemarkers();
    }
}

} // namespace corvane::core::ui
