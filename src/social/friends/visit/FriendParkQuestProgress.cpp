/*
 * Shows the progress of the player's own tasks during a visit to a friend's park. OnAwake
 * subscribes to the progress messages, and QuestProgress points the one bubble at the condition of
 * the latest message, so each report replaces the one before.
 */
#include "social/friends/visit/FriendParkQuestProgress.h"

#include "kernel/services/IMessageBus.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/TaskWindow.h"

namespace mirelon::social {

void FriendParkQuestProgress::OnAwake() {
    if (_bus != nullptr) {
        _token = _bus->Subscribe<tasks::ShowQuestProgressInFriendParkMessage>(
            [this](const tasks::ShowQuestProgressInFriendParkMessage& message) { QuestProgress(message); });
    }
}

void FriendParkQuestProgress::QuestProgress(const tasks::ShowQuestProgressInFriendParkMessage& message) {
    if (_taskProgressHolder == nullptr) {
        return;
    }
    tasks::TaskProgressInfoViewModel* info = _progressInfo.Get();
    // Null before the first report and again once the bubble is gone; both cases lead to a new
    // bubble under the holder.
    if (info == nullptr) {
        if (message.BubbleTemplate() == nullptr) {
            return;
        }
        platform::SceneObject& bubble =
            Owner().Graph().Instantiate(*message.BubbleTemplate(), _taskProgressHolder);
        bubble.SetActive(true);
        // Inactive children are searched too, so a view model that starts switched off is still
        // found.
        info = bubble.GetComponentInChildren<tasks::TaskProgressInfoViewModel>(true);
        if (info == nullptr) {
            return;
        }
        _progressInfo = platform::RefTo(*info);
    }
    info->Condition(&message.Condition());
}

void RegisterFriendParkQuestProgress(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FriendParkQuestProgress>(registry, "FriendParkQuestProgress");
}

} // namespace mirelon::social
