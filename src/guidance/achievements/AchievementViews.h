#pragma once

#include "guidance/achievements/AchievementRecords.h"
#include "platform/core/Subscription.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ListConfig;
class ProgressBar;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::guidance {

class IAchievementManager;

// A level's rewards that a cell can show, lowest sort value first, equal ones in list order. They
// share the level's ownership of its actions.
std::vector<std::shared_ptr<server::IVisualizableAction>>
AchievementRewardCells(const VOAchievementLevel& level);

// One achievement level in the window: title, rank, description, rank and type images and a bar
// that follows the first condition while the level is open, or shows the finishing date.
class AchievementViewModel : public ui::ViewModelBehavior {
public:
    const AchievementLevelPtr& AchievementLevel() const { return _level; }
    // None hides the item.
    void AchievementLevel(AchievementLevelPtr level);
    void Refresh();
    const std::vector<std::shared_ptr<server::IVisualizableAction>>& Rewards() const { return _rewards; }
    bool TypeImageAnimated() const { return _typeImageAnimated; }

    platform::TextLabel* _header = nullptr;
    platform::TextLabel* _subHeader = nullptr;
    platform::TextLabel* _description = nullptr;
    platform::Image* _levelImage = nullptr;
    platform::Image* _typeImage = nullptr;
    ui::ProgressBar* _progressBar = nullptr;

    template <class V> void Visit(V& v) {
        v("_header", _header);
        v("_subHeader", _subHeader);
        v("_description", _description);
        v("_levelImage", _levelImage);
        v("_typeImage", _typeImage);
        v("_progressBar", _progressBar);
    }

protected:
    void DeInit() override;

private:
    void AnimateTypeImage(bool on);

    AchievementLevelPtr _level;
    platform::Subscription _progressToken;
    std::vector<std::shared_ptr<server::IVisualizableAction>> _rewards;
    bool _typeImageAnimated = false;
};

// The open and finished achievement levels on two tabs; the platform's own achievement list
// behind a button that works while its player is signed in.
class AchievementWindow : public ui::BaseWindow {
public:
    AchievementWindow();
    ~AchievementWindow() override;

    static constexpr const char* Hint = "advisor_hint_achievement_window";

    // 1 the open tab, 2 the finished one; only while that tab's toggle is on.
    void SwitchTab(int tab);
    void OnGooglePlayButton();
    void OnCloseClicked() override;

    platform::SceneObject* _openContainer = nullptr;
    platform::SceneObject* _finishedContainer = nullptr;
    platform::Toggle* _openToggle = nullptr;
    platform::Toggle* _finishedToggle = nullptr;
    platform::Button* _platformButton = nullptr;
    ui::ListConfig* _openList = nullptr;
    ui::ListConfig* _finishedList = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_openContainer", _openContainer);
        v("_finishedContainer", _finishedContainer);
        v("_openToggle", _openToggle);
        v("_finishedToggle", _finishedToggle);
        v("_platformButton", _platformButton);
        v("_openList", _openList);
        v("_finishedList", _finishedList);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void LateInit() override;

private:
    using Provider = ui::ListProvider<AchievementLevelPtr, AchievementViewModel>;
    IAchievementManager* Manager() const;
    static void Fill(std::unique_ptr<Provider>& provider, ui::ListConfig* config,
                     const std::vector<AchievementLevelPtr>& levels);
    // Each gives the number of levels listed.
    std::size_t FillOpen();
    std::size_t FillFinished();

    std::unique_ptr<Provider> _open;
    std::unique_ptr<Provider> _finished;
};

void RegisterAchievementWindowViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
