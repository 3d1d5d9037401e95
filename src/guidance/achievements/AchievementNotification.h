#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ActionViewModel;
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::guidance {

class IAchievementManager;
struct VOAchievementLevel;

// The title, a dash and the rank name, without spaces ("<type>_header",
// "achievement_rank_name_<n>"); the keys themselves without a text table.
std::string AchievementHeaderText(const VOAchievementLevel& level, const content::ILocalization* loca);
// "<type>_description" with "amount", the first condition's target.
std::string AchievementDescriptionText(const VOAchievementLevel& level, const content::ILocalization* loca);

// The popup that celebrates a finished achievement level: rank image, header, description, type
// image and the reward cells, which drop in one after the other. The level's rewards were applied
// when it finished; the popup only shows them, so closing it early loses nothing.
class AchievementNotification : public ui::BaseNotification {
public:
    AchievementNotification();
    ~AchievementNotification() override;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void Open() override;
    void Close() override;
    void DropRewards();
    void PlayDust();
    void PlayStars();
    // Set once the last reward cell has dropped; cleared by the close.
    bool ShowCollectEffectAfterwards() const { return _showCollectEffectAfterwards; }
    std::vector<ui::ActionViewModel*> RewardCells() const;

    platform::Image* _levelImage = nullptr;
    platform::TextLabel* _headerText = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    platform::Image* _typeImage = nullptr;
    ui::ListConfig* ActionConfig = nullptr;
    std::vector<platform::SceneObject*> _dust;
    platform::SceneObject* _stars = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_levelImage", _levelImage);
        v("_headerText", _headerText);
        v("_descriptionText", _descriptionText);
        v("_typeImage", _typeImage);
        v("ActionConfig", ActionConfig);
        v("_dust", _dust);
        v("_stars", _stars);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    using RewardProvider =
        ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>;
    static platform::Routine DropRoutine(platform::SceneRef<AchievementNotification> popup,
                                         std::vector<platform::SceneRef<ui::ActionViewModel>> cells);

    std::unique_ptr<RewardProvider> _rewards;
    bool _showCollectEffectAfterwards = false;
};

} // namespace mirelon::guidance
