#pragma once

#include <string>
#include <utility>

namespace mirelon::tasks {

// The story services the task conditions ask; the guidance layer above implements them.

class ICutscenesManager {
public:
    virtual ~ICutscenesManager() = default;
    virtual bool IsCutsceneFinished(const std::string& cutsceneId) const = 0;
};

class IDialogueManager {
public:
    virtual ~IDialogueManager() = default;
    virtual bool HasFinishedDialogue(const std::string& dialogueId) const = 0;
    // Queues the dialogue, with no task; an unknown id is the manager's to log.
    virtual void QueueDialogue(const std::string& dialogueId) = 0;
    // Queues the dialogue on behalf of the task of that id; whether a popup was requested. A manager
    // that keeps no task queues it as a plain dialogue and cannot tell.
    virtual bool EnqueueDialogueNotification(const std::string& dialogueId, const std::string& taskId) {
        (void)taskId;
        QueueDialogue(dialogueId);
        return false;
    }
};

} // namespace mirelon::tasks
