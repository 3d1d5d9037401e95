#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiTypes.h"

#include <cstdint>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

class ISwipeListContentProvider;
class SwipeListDotPager;
class SwipeListPager;
class UpdatableWrapContent;

// The settings of one swipe list and the hub that hands its provider to the content view and the
// list's pagers.
class SwipeListConfig : public platform::Component {
public:
    std::int32_t ItemsPerPage = 0;
    platform::SceneObject* Prefab = nullptr;
    platform::SceneObject* PagePrefab = nullptr;
    bool IsHorizontalScrollView = true;
    platform::Vector2 Spacing;
    platform::Vector2 CellSize;
    platform::GridCorner StartCorner = platform::GridCorner::UpperLeft;
    platform::TextAnchor ChildAlignment = platform::TextAnchor::UpperLeft;
    // 0 keeps the scroller's own threshold.
    float SwipeThreshold = 0.0f;
    UpdatableWrapContent* ContentWrapper = nullptr;
    SwipeListPager* _pager = nullptr;
    SwipeListDotPager* _navBar = nullptr;

    // The dot pager first, then the content view (orientation, then provider), then the page pager.
    void UpdateDataProvider(ISwipeListContentProvider& data);
    // The page the content view shows, or none without a content view.
    platform::SceneObject* GetCurrentVisiblePage() const;

    // Orientation and threshold to the content view; size and grid to every child page.
    void Awake() override { Configure(); }
    void Configure();

    template <class V> void Visit(V& v) {
        v("ItemsPerPage", ItemsPerPage);
        v("Prefab", Prefab);
        v("PagePrefab", PagePrefab);
        v("IsHorizontalScrollView", IsHorizontalScrollView);
        v("Spacing", Spacing);
        v("CellSize", CellSize);
        v("StartCorner", StartCorner);
        v("ChildAlignment", ChildAlignment);
        v("SwipeThreshold", SwipeThreshold);
        v("ContentWrapper", ContentWrapper);
        v("_pager", _pager);
        v("_navBar", _navBar);
    }
};

} // namespace mirelon::ui
