#pragma once

#include "tasks/engine/ui/TaskNotifications.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::tasks {

// The overview of the park-level chain: the task popup of one link, with a row of level buttons
// (those passed small, the link's own current, the later ones disabled) and a carrier under the
// link's button. Clicking a passed or the current level shows that link in the same popup.
class ParkLevelOverviewNotification : public TaskNotification {
public:
    static constexpr float LevelSpacing = 98.0f;

    platform::SceneObject* _levelContainer = nullptr;
    std::string _levelButtonTemplate;
    platform::SceneObject* _levelCarrier = nullptr;
    platform::Image* _character = nullptr;
    platform::SceneObject* _unavailableContainer = nullptr;
    platform::TextLabel* _unavailableText = nullptr;
    platform::SceneObject* _speechBubble = nullptr;
    platform::SceneObject* _conditionsContainer = nullptr;
    platform::SceneObject* _actionsContainer = nullptr;

    template <class V> void Visit(V& v) {
        TaskNotification::Visit(v);
        v("_levelContainer", _levelContainer);
        v("_levelButtonTemplate", _levelButtonTemplate);
        v("_levelCarrier", _levelCarrier);
        v("_character", _character);
        v("_unavailableContainer", _unavailableContainer);
        v("_unavailableText", _unavailableText);
        v("_speechBubble", _speechBubble);
        v("_conditionsContainer", _conditionsContainer);
        v("_actionsContainer", _actionsContainer);
    }

    void GenerateButtons();
    void SetLevelButtons(std::int32_t index);
    void OnMoveCarrier(std::int32_t index);
    void LevelOnClick(std::int32_t index);

    const std::vector<platform::Button*>& LevelButtons() const { return _levelButtons; }
    std::int32_t MaxLevel() const { return _maxLevel; }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::vector<platform::Button*> _levelButtons;
    std::int32_t _maxLevel = 0;
};

void RegisterParkLevelViews(platform::ComponentRegistry& registry);

} // namespace mirelon::tasks
