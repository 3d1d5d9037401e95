#pragma once

#include "platform/loop/Routine.h"
#include "social/news/NewsDigest.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

// The content of one kind of page; every page holds one of each kind.
class BaseNewsViewmodel : public ui::ViewModelBehavior {
public:
    virtual void Refresh(const VONews&) {}
};

// One page of the digest: shows the content view of its entry's kind and hides the others.
class NewsViewModel : public ui::ViewModelBehavior {
public:
    BaseNewsViewmodel* _dialog = nullptr;
    BaseNewsViewmodel* _lottery = nullptr;
    BaseNewsViewmodel* _friends = nullptr;
    BaseNewsViewmodel* _breeding = nullptr;
    BaseNewsViewmodel* _employee = nullptr;
    BaseNewsViewmodel* _collection = nullptr;
    BaseNewsViewmodel* _guild = nullptr;
    platform::Image* _backgroundImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_dialog", _dialog);
        v("_lottery", _lottery);
        v("_friends", _friends);
        v("_breeding", _breeding);
        v("_employee", _employee);
        v("_collection", _collection);
        v("_guild", _guild);
        v("_backgroundImage", _backgroundImage);
    }

    void SetData(const VONews& news);
    NewsType ActualNewsType() const { return _actualNewsType; }

private:
    BaseNewsViewmodel* ContentOf(NewsType type) const;

    NewsType _actualNewsType = NewsType::None;
};

// The digest of what waits in the own park, built on the device from the services' state and
// rebuilt on every breeding, staff and simulation change while it is shown.
class NewsWindow : public ui::BaseWindow {
public:
    using PageProvider = ui::SwipeListContentProvider<NewsViewModel, VONews>;

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::Button* _closeButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_listConfig", _listConfig);
        v("_closeButton", _closeButton);
    }

    NewsWindow();
    ~NewsWindow() override;

    void RefreshWindow();
    void OnCloseClicked() override;
    const std::vector<VONews>& Pages() const { return _pages; }

    // What the digest reads now, from the services the locator holds.
    NewsSources ReadSources() const;

protected:
    void OnAwake() override;
    void Init() override;
    void LateInit() override;

private:
    platform::Routine KeepPage(std::int32_t page);

    std::unique_ptr<PageProvider> _newsListProvider;
    std::vector<VONews> _pages;
};

void RegisterNewsViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
