/*
 * Fills the popup for a finished level and plays its celebration. MissingRequirement turns away
 * data without a level, ProcessData writes the images, texts and reward cells, Open starts the
 * effects, and Close may hand the player on to the menu. The reward cells come from the provider
 * that ProcessData builds, so an Open before the first ProcessData has nothing to drop. The
 * collect flag ties the steps together: ProcessData and Close clear it, and DropRoutine sets it
 * when it reaches its end.
 */
#include "guidance/achievements/AchievementNotification.h"

#include "content/localisation/ILocalization.h"
#include "guidance/achievements/AchievementManager.h"
#include "guidance/achievements/AchievementViews.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/IUnlockManager.h"
#include "tasks/conditions/Condition.h"
#include "ui/hud/MenuWidget.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/ActionViewModel.h"

namespace mirelon::guidance {
namespace {

std::string TextOf(const content::ILocalization* loca, const std::string& key,
                   const std::vector<std::string>& pairs = {}) {
    // Without a text table the pairs are dropped too, so the description shows its bare key and no
    // amount.
    if (loca == nullptr) {
        return key;
    }
    return pairs.empty() ? loca->GetString(key) : content::GetWithReplaceables(*loca, key, pairs);
}

} // namespace

// With the type "build" and an id ending in 3, a null table gives
// "build_header-achievement_rank_name_3".
std::string AchievementHeaderText(const VOAchievementLevel& level, const content::ILocalization* loca) {
    return TextOf(loca, AchievementTypeOf(level.Id) + "_header") + "-" +
           TextOf(loca, "achievement_rank_name_" + std::to_string(AchievementLevelNumberOf(level.Id)));
}

std::string AchievementDescriptionText(const VOAchievementLevel& level, const content::ILocalization* loca) {
    const tasks::VOCondition* first = level.FirstCondition();
    // A level without a first condition shows "0" instead of dereferencing null.
    const std::string amount = first != nullptr ? std::to_string(first->Target()) : std::string("0");
    return TextOf(loca, AchievementTypeOf(level.Id) + "_description", {"amount", amount});
}

AchievementNotification::AchievementNotification() = default;
AchievementNotification::~AchievementNotification() = default;

void AchievementNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("DropRewards", [this](const ui::BinderParameters&) { DropRewards(); });
    PublishOperation("PlayDust", [this](const ui::BinderParameters&) { PlayDust(); });
    PublishOperation("PlayStars", [this](const ui::BinderParameters&) { PlayStars(); });
}

std::optional<std::string>
AchievementNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // The pointer form of dynamic_cast yields null for another data type instead of throwing, so
    // wrong data and a missing level share one answer. The base's check runs only when both tests
    // pass.
    const auto* achievement = dynamic_cast<const AchievementNotificationData*>(&data);
    if (achievement == nullptr || achievement->AchievementLevel == nullptr) {
        return "its data holds no achievement level";
    }
    return BaseNotification::MissingRequirement(data);
}

void AchievementNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const AchievementNotificationData*>(_data.get());
    // Repeats MissingRequirement's test because the level is dereferenced below; when it fails, no
    // widget below is written and no sound plays.
    if (data == nullptr || data->AchievementLevel == nullptr) {
        return;
    }
    const VOAchievementLevel& level = *data->AchievementLevel;
    // Either lookup may end in null: without the table the texts fall back to their keys, without
    // the manager the type image is left as it is.
    const auto* loca =
        _serviceLocator != nullptr ? _serviceLocator->GetService<content::ILocalization>() : nullptr;
    const auto* manager =
        _serviceLocator != nullptr ? _serviceLocator->GetService<IAchievementManager>() : nullptr;
    if (_levelImage != nullptr) {
        _levelImage->SetSprite("achievement_rank_" + std::to_string(AchievementLevelNumberOf(level.Id)));
        _levelImage->SetNativeSize();
    }
    if (_headerText != nullptr) {
        _headerText->SetText(AchievementHeaderText(level, loca));
    }
    if (_descriptionText != nullptr) {
        _descriptionText->SetText(AchievementDescriptionText(level, loca));
    }
    if (_typeImage != nullptr && manager != nullptr) {
        _typeImage->SetSprite(manager->GetAchievementTypeImage(level));
    }
    if (ActionConfig != nullptr) {
        // The provider is built once and reused, so a second ProcessData only hands it new data.
        // The delegate is set before UpdateData because it is what puts an action into a cell.
        if (!_rewards) {
            _rewards = std::make_unique<RewardProvider>(*ActionConfig);
            _rewards->UpdateDelegate = [](ui::ActionViewModel& cell,
                                          const std::shared_ptr<server::IVisualizableAction>& action) {
                cell.DropEffect(true);
                cell.Action(action);
            };
        }
        _rewards->UpdateData(AchievementRewardCells(level));
    }
    // A popup filled again must not carry the flag over from the level it showed before.
    _showCollectEffectAfterwards = false;
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("ta_da", server::SoundType::SFX);
    }
}

void AchievementNotification::Open() {
    BaseNotification::Open();
    // The layout has no animation of its own to call these.
    DropRewards();
    PlayDust();
    PlayStars();
}

void AchievementNotification::Close() {
    BaseNotification::Close();
    // The rewards were applied by the finish command; the flag only ends the celebration.
    _showCollectEffectAfterwards = false;
    // The first finished level after the feature opened leads the player to the menu's button.
    if (ui::MenuWidget* menu = ui::MenuWidget::Instance(Owner().Graph());
        menu != nullptr && menu->AchievementsUnlocked) {
        // Clearing the flag makes this a one-time step: the next Close finds it false and leaves
        // the menu alone unless something has set it again.
        menu->AchievementsUnlocked = false;
        platform::EngineLog::Info("[Achievements] the menu points at the achievements button");
        menu->ShowTutorialPointer(server::UnlockFeature::achievements);
    }
}

// Empty until ProcessData has built the provider, and also when the layout has no ActionConfig.
std::vector<ui::ActionViewModel*> AchievementNotification::RewardCells() const {
    return _rewards ? _rewards->DataProvider() : std::vector<ui::ActionViewModel*>{};
}

// Takes the cells that are active at the moment of the call; one activated later is not part of
// this drop. They are handed over as SceneRefs, not raw pointers, because the routine outlasts
// this call.
void AchievementNotification::DropRewards() {
    std::vector<platform::SceneRef<ui::ActionViewModel>> cells;
    for (ui::ActionViewModel* cell : RewardCells()) {
        if (cell->Owner().ActiveInHierarchy()) {
            cells.push_back(platform::RefTo(*cell));
        }
    }
    StartRoutine(DropRoutine(platform::RefTo(*this), std::move(cells)));
}

// Static and with parameters by value, so the coroutine frame owns the cell list and holds no
// "this". Each reference is resolved again after a wait, since the popup or a cell may be gone by
// then. Five cells mean five waits of 0.01 s, so the flag is set after 0.05 s at the earliest; an
// empty list sets it without waiting.
platform::Routine
AchievementNotification::DropRoutine(platform::SceneRef<AchievementNotification> popup,
                                     std::vector<platform::SceneRef<ui::ActionViewModel>> cells) {
    for (auto& ref : cells) {
        if (ui::ActionViewModel* cell = ref.Get()) {
            cell->PlayAnimation();
        }
        co_await platform::WaitSeconds(0.01f);
    }
    if (AchievementNotification* self = popup.Get()) {
        self->_showCollectEffectAfterwards = true;
    }
}

void AchievementNotification::PlayDust() {
    for (platform::SceneObject* dust : _dust) {
        if (dust != nullptr) {
            dust->SetActive(true);
        }
    }
}

void AchievementNotification::PlayStars() {
    if (_stars != nullptr) {
        _stars->SetActive(true);
    }
}

} // namespace mirelon::guidance
