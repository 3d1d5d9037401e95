#include "ui/swipe/SwipeListConfig.h"

#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "ui/swipe/SwipeListPagers.h"
#include "ui/swipe/UpdatableWrapContent.h"

namespace mirelon::ui {

void SwipeListConfig::UpdateDataProvider(ISwipeListContentProvider& data) {
    if (_navBar != nullptr) {
        _navBar->DataProvider(&data);
    }
    if (ContentWrapper != nullptr) {
        ContentWrapper->horizontal(IsHorizontalScrollView);
        ContentWrapper->vertical(!IsHorizontalScrollView);
        ContentWrapper->DataProvider(&data);
    }
    if (_pager != nullptr) {
        _pager->DataProvider(&data);
    }
}

platform::SceneObject* SwipeListConfig::GetCurrentVisiblePage() const {
    return ContentWrapper != nullptr ? ContentWrapper->GetCurrentVisiblePage() : nullptr;
}

void SwipeListConfig::Configure() {
    if (ContentWrapper != nullptr) {
        ContentWrapper->horizontal(IsHorizontalScrollView);
        ContentWrapper->vertical(!IsHorizontalScrollView);
        if (SwipeThreshold != 0.0f) {
            ContentWrapper->SwipeThreshold(SwipeThreshold);
        }
    }
    const auto* own = Owner().GetComponent<platform::RectTransform>();
    for (platform::SceneObject* child : Owner().Children()) {
        auto* grid = child->GetComponent<platform::GridLayoutGroup>();
        if (grid == nullptr) {
            platform::EngineLog::Error("SwipeListConfig: page " + child->Name() + " has no grid layout");
            continue;
        }
        if (auto* rect = child->GetComponent<platform::RectTransform>(); rect != nullptr && own != nullptr) {
            const platform::Vector2 size = own->Size();
            rect->SetSizeWithCurrentAnchors(0, size.x);
            rect->SetSizeWithCurrentAnchors(1, size.y);
        }
        grid->SetCellSize(CellSize);
        grid->SetSpacing(Spacing);
        grid->SetStartAxis(IsHorizontalScrollView ? platform::GridAxis::Vertical
                                                  : platform::GridAxis::Horizontal);
    }
}

} // namespace mirelon::ui
