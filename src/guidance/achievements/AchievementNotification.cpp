#include "guidance/achievements/AchievementNotification.h"

#include "content/localisation/ILocalization.h"
#include "guidance/achievements/AchievementManager.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/ui/Graphics.h"
#include "server/seams/ISoundManager.h"
#include "tasks/conditions/Condition.h"

namespace mirelon::guidance {
namespace {

std::string TextOf(const content::ILocalization* loca, const std::string& key,
                   const std::vector<std::string>& pairs = {}) {
    if (loca == nullptr) {
        return key;
    }
    return pairs.empty() ? loca->GetString(key) : content::GetWithReplaceables(*loca, key, pairs);
}

} // namespace

std::string AchievementHeaderText(const VOAchievementLevel& level, const content::ILocalization* loca) {
    return TextOf(loca, AchievementTypeOf(level.Id) + "_header") + "-" +
           TextOf(loca, "achievement_rank_name_" + std::to_string(AchievementLevelNumberOf(level.Id)));
}

std::string AchievementDescriptionText(const VOAchievementLevel& level, const content::ILocalization* loca) {
    const tasks::VOCondition* first = level.FirstCondition();
    const std::string amount = first != nullptr ? std::to_string(first->Target()) : std::string("0");
    return TextOf(loca, AchievementTypeOf(level.Id) + "_description", {"amount", amount});
}

std::optional<std::string>
AchievementNotification::MissingRequirement(const kernel::INotificationData& data) const {
    const auto* achievement = dynamic_cast<const AchievementNotificationData*>(&data);
    if (achievement == nullptr || achievement->AchievementLevel == nullptr) {
        return "its data holds no achievement level";
    }
    return BaseNotification::MissingRequirement(data);
}

void AchievementNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const AchievementNotificationData*>(_data.get());
    if (data == nullptr || data->AchievementLevel == nullptr) {
        return;
    }
    const VOAchievementLevel& level = *data->AchievementLevel;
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
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("ta_da", server::SoundType::SFX);
    }
}

} // namespace mirelon::guidance
