/*
 * Shows an achievement level's rewards in a bubble. The tip holds the reward list and the header
 * text; when shown, it finds the scene graph's kept bubble and hands both over, and the bubble
 * fills its reward cells through a list provider. SetData has to come before ShowTip, which passes
 * on whatever was last set.
 */
#include "guidance/achievements/AchievementToolTip.h"

#include "content/localisation/Loca.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/IAction.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/ActionViewModel.h"

namespace mirelon::guidance {

void AchievementToolTip::SetData(std::vector<std::shared_ptr<server::IVisualizableAction>> rewards) {
    _rewards = std::move(rewards);
    // The text is looked up here and RefreshText is empty, so the header keeps the wording of the
    // last SetData.
    _header = content::Loca::Get(HeaderKey);
    _body.clear();
}

void AchievementToolTip::ShowTip() {
    AchievementToolTipBubble* bubble = AchievementToolTipBubble::Instance(Owner().Graph());
    if (bubble == nullptr) {
        return;
    }
    // A hide still pending from an earlier tip could otherwise close the bubble just opened.
    bubble->StopDelayedHide();
    bubble->ShowRewards(_header, _rewards);
    Showing = true;
    platform::EngineLog::Info("[Achievements] the reward tip shows " + std::to_string(_rewards.size()) +
                              " rewards");
}

void AchievementToolTip::EndTip() {
    if (AchievementToolTipBubble* bubble = AchievementToolTipBubble::Instance(Owner().Graph())) {
        bubble->HideTooltip(0.0f);
        Showing = false;
    }
}

// Defined here, where ListProvider is complete, as the unique_ptr member needs for destroying it.
AchievementToolTipBubble::AchievementToolTipBubble() = default;
AchievementToolTipBubble::~AchievementToolTipBubble() = default;

AchievementToolTipBubble* AchievementToolTipBubble::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<AchievementToolTipBubble>(graph);
}

void AchievementToolTipBubble::ShowRewards(
    const std::string& header, const std::vector<std::shared_ptr<server::IVisualizableAction>>& rewards) {
    if (ActionConfig != nullptr) {
        // The provider is built on the first show and reused after that; without a config the
        // bubble shows its header alone.
        if (!_rewards) {
            _rewards = std::make_unique<RewardProvider>(*ActionConfig);
            _rewards->UpdateDelegate = [](ui::ActionViewModel& cell,
                                          const std::shared_ptr<server::IVisualizableAction>& action) {
                cell.DropEffect(false);
                cell.ForceText = true;
                cell.Action(action);
            };
        }
        _rewards->UpdateData(rewards);
    }
    ShowText(header, "", 0.0f, 0.0f, nullptr);
}

std::vector<ui::ActionViewModel*> AchievementToolTipBubble::Cells() const {
    return _rewards ? _rewards->DataProvider() : std::vector<ui::ActionViewModel*>{};
}

} // namespace mirelon::guidance
