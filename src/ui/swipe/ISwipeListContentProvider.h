#pragma once

#include "platform/core/EventFwd.h"
#include "platform/scene/Vector3.h"

#include <cstdint>

namespace mirelon::platform {
class GridLayoutGroup;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::ui {

// The data side of a swipe list as its content view and pagers see it: pages of items, the page
// objects and their item views, navigation and its events. Page indices count from 0.
class ISwipeListContentProvider {
public:
    virtual ~ISwipeListContentProvider() = default;

    virtual std::int32_t CurrentPageIndex() const = 0;
    virtual void CurrentPageIndex(std::int32_t index) = 0;
    virtual std::int32_t PreviousPageIndex() const = 0;
    virtual std::int32_t PageCount() const = 0;
    virtual bool HasPrevPage() const = 0;
    virtual bool HasNextPage() const = 0;
    virtual platform::GridLayoutGroup* LayoutGroup() const = 0;
    virtual void LayoutGroup(platform::GridLayoutGroup* layout) = 0;

    virtual void NextPage() = 0;
    virtual void PreviousPage() = 0;
    virtual void JumpToPage(std::int32_t index) = 0;
    virtual void SelectPage(std::int32_t index) = 0;
    virtual void JumpToNextPage() = 0;
    virtual void JumpToPrevPage() = 0;

    virtual void BuildPages(platform::SceneObject& parent, platform::Vector2 pageVec, bool isHorizontal) = 0;
    virtual void BuildPage(platform::SceneObject& parent, std::int32_t pageIndex, platform::Vector2 pageVec,
                           bool isHorizontal, platform::SceneObject* firstPage) = 0;
    virtual void UpdatePageContent(platform::SceneObject& go, std::int32_t index) = 0;
    virtual void AddPageContent(platform::SceneObject& go) = 0;
    virtual void MovePageContent(platform::SceneObject& go, platform::SceneObject& newParent) = 0;
    virtual void DeletePageContent(platform::SceneObject& go) = 0;
    // Nothing records an index, so this is always 2147483647.
    virtual std::int32_t GetIndexFor(const platform::SceneObject& go) const = 0;

    // Each raised with no arguments; the sender is the provider itself.
    virtual platform::Event<>& OnUpdatePageContentFinished() = 0;
    virtual platform::Event<>& OnPagedListChanged() = 0;
    virtual platform::Event<>& OnSubsetChanged() = 0;
    virtual platform::Event<>& OnJumpedToPage() = 0;
    virtual platform::Event<>& OnPageSelected() = 0;
};

} // namespace mirelon::ui
