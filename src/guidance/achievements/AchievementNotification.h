#pragma once

#include "ui/popups/BaseNotification.h"

#include <optional>
#include <string>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::platform {
class Image;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::guidance {

class IAchievementManager;
struct VOAchievementLevel;

// The title, a dash and the rank name, without spaces ("<type>_header",
// "achievement_rank_name_<n>"); the keys themselves without a text table.
std::string AchievementHeaderText(const VOAchievementLevel& level, const content::ILocalization* loca);
// "<type>_description" with "amount", the first condition's target.
std::string AchievementDescriptionText(const VOAchievementLevel& level, const content::ILocalization* loca);

// The popup that celebrates a finished achievement level: rank image, header, description and
// type image. The level's rewards were applied when it finished; the popup only shows it.
class AchievementNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    platform::Image* _levelImage = nullptr;
    platform::TextLabel* _headerText = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    platform::Image* _typeImage = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_levelImage", _levelImage);
        v("_headerText", _headerText);
        v("_descriptionText", _descriptionText);
        v("_typeImage", _typeImage);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
};

} // namespace mirelon::guidance
