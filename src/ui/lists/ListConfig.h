#pragma once

#include "platform/scene/Component.h"

#include <cstdint>

namespace mirelon::platform {
class LayoutGroup;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::ui {

class PagerViewModel;
class SwipebarViewModel;

// Where a list binder puts its item views: the item template and the layout they go under.
class ListConfig : public platform::Component {
public:
    platform::SceneObject* Prefab = nullptr;
    platform::LayoutGroup* LayoutGroup = nullptr;

    template <class V> void Visit(V& v) {
        v("Prefab", Prefab);
        v("LayoutGroup", LayoutGroup);
    }
};

class PagedListConfig : public platform::Component {
public:
    std::int32_t ItemsPerPage = 6;
    platform::SceneObject* Prefab = nullptr;
    platform::LayoutGroup* LayoutGroup = nullptr;
    PagerViewModel* Pager = nullptr;
    SwipebarViewModel* Swipebar = nullptr;

    template <class V> void Visit(V& v) {
        v("ItemsPerPage", ItemsPerPage);
        v("Prefab", Prefab);
        v("LayoutGroup", LayoutGroup);
        v("Pager", Pager);
        v("Swipebar", Swipebar);
    }
};

// Sets the scroll sensitivity of the nearest scroll view on or above the layout, when there is one.
void SetListScrollSensitivity(platform::LayoutGroup* layout);

} // namespace mirelon::ui
