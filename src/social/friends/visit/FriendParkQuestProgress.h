#pragma once

#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"

namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::tasks {
class ShowQuestProgressInFriendParkMessage;
class TaskProgressInfoViewModel;
} // namespace mirelon::tasks

namespace mirelon::social {

// In a friend's park the player's task rows have no bar of their own: their progress shows in one
// bubble on the visit's panel, made from the row's template the first time and reused after.
class FriendParkQuestProgress : public ui::ViewModelBehavior {
public:
    void QuestProgress(const tasks::ShowQuestProgressInFriendParkMessage& message);
    tasks::TaskProgressInfoViewModel* ProgressInfo() const { return _progressInfo.Get(); }

    platform::SceneObject* _taskProgressHolder = nullptr;

    template <class V> void Visit(V& v) { v("_taskProgressHolder", _taskProgressHolder); }

protected:
    // Listens for its whole life, also while the panel is hidden.
    void OnAwake() override;

private:
    // The bubble closes itself after a while without progress; the next report makes a new one.
    platform::SceneRef<tasks::TaskProgressInfoViewModel> _progressInfo;
    kernel::MessageSubscriptionToken _token;
};

void RegisterFriendParkQuestProgress(platform::ComponentRegistry& registry);

} // namespace mirelon::social
