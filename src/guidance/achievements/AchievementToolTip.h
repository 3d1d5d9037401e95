#pragma once

#include "ui/widgets/ToolTip.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ActionViewModel;
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::guidance {

// The reward tip of an achievement item: the level's shown rewards in the achievement bubble.
class AchievementToolTip : public ui::ToolTip {
public:
    static constexpr const char* HeaderKey = "achievement_notification_rewards";

    void SetData(std::vector<std::shared_ptr<server::IVisualizableAction>> rewards);
    const std::vector<std::shared_ptr<server::IVisualizableAction>>& Rewards() const { return _rewards; }

    void ShowTip() override;
    void EndTip() override;
    void RefreshText() override {}

protected:
    bool ShowsWithoutKeys() const override { return true; }

private:
    std::vector<std::shared_ptr<server::IVisualizableAction>> _rewards;
};

// The one bubble of the achievement reward tips: a header and a row of reward cells.
class AchievementToolTipBubble : public ui::ToolTipBubble {
public:
    AchievementToolTipBubble();
    ~AchievementToolTipBubble() override;

    ui::ListConfig* ActionConfig = nullptr;

    static AchievementToolTipBubble* Instance(const platform::SceneGraph& graph);
    bool SharedBubble() const override { return false; }

    void ShowRewards(const std::string& header,
                     const std::vector<std::shared_ptr<server::IVisualizableAction>>& rewards);
    std::vector<ui::ActionViewModel*> Cells() const;

    template <class V> void Visit(V& v) {
        ToolTipBubble::Visit(v);
        v("ActionConfig", ActionConfig);
    }

private:
    using RewardProvider =
        ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>;
    std::unique_ptr<RewardProvider> _rewards;
};

} // namespace mirelon::guidance
