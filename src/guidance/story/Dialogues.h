#pragma once

#include "content/resources/Definitions.h"
#include "content/resources/IGraphLoader.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/assets/HtmlColor.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "server/commands/Command.h"
#include "tasks/seams/StorySeams.h"
#include "ui/popups/PopupFields.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::content {
class IManifestLoader;
}
namespace mirelon::kernel {
class Bootstrap;
class IMessageBus;
struct WebError;
} // namespace mirelon::kernel
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::guidance {

class DialogueService;

// The speaker animations a dialogue line names by number.
enum class DialogueAnimation : std::int32_t { happy = 1, neutral = 2, pensive = 3, sad = 4, surprised = 5 };
// The member name of the value; empty for another number.
std::string DialogueAnimationName(std::int32_t value);

// One line of a dialogue.
struct VOText {
    std::string ID; // the text's key
    std::int32_t Character = 0;
    std::int32_t Animation = 0;
    std::int32_t Position = 0; // 1 left, 2 right
    std::string Skin;
    bool HideSpeakerAfterwards = false;
    bool ReplaceKey = false;

    // The shown text, looked up once it is first asked for; "$name$" placeholders are replaced
    // only when ReplaceKey says so.
    const std::string& LocaText() const;

private:
    mutable std::string _locaText;
};

struct VODialogue {
    std::string Id;
    std::vector<VOText> Texts;
    // The task the dialogue was last requested for; none for a trigger's or a cutscene's.
    std::string TaskId;
};

// Reads {"dialogues": [...]}; a record without an "_id" or with unreadable lines is logged and
// left out.
std::vector<std::shared_ptr<VODialogue>> ReadDialogues(const nlohmann::json& answer);

struct AnimationDefinition {
    std::int32_t Id = 0;
    std::string Name;
};
struct SkinDefinition {
    std::int32_t Id = 0;
    std::string Name;
};
struct CharacterDefinition {
    std::int32_t Id = 0;
    std::string Name;
    platform::HtmlColor Color{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<AnimationDefinition> Animations;
    std::vector<SkinDefinition> Skins;
};

// The speaking characters by id; a manifest naming an id again replaces its entry.
class CharacterRepository : public content::Definitions<std::int32_t, CharacterDefinition> {
public:
    void Add(std::int32_t id, CharacterDefinition character) { AddDefinition(id, std::move(character)); }
};

// Reads one "character" node of the manifests' "characters" element; an unparsable colour is
// opaque white. Throws std::invalid_argument for a node without an integer "id".
CharacterDefinition ReadCharacter(const content::IGraphSerializer& node);

// The loader of the manifests' "characters" element: one character per frame into the repository.
class CharacterLoader : public content::IGraphLoader {
public:
    using Inject = kernel::Inject<CharacterRepository, kernel::Later<content::IManifestLoader>>;
    CharacterLoader(CharacterRepository& repository, kernel::Later<content::IManifestLoader> manifests);

    platform::Routine Load(content::GraphNode element, std::function<void()> callbackAction,
                           bool isLastManifest) override;

private:
    CharacterRepository& _repository;
};

// "dialogueFinished" (lazy): announces the finished dialogue and remembers it in the player record.
class DialogueFinishedCommand : public server::Command<DialogueFinishedCommand> {
public:
    DialogueFinishedCommand(std::string dialogueId, server::IUserManager* users);

    std::string CommandName() const override { return "dialogueFinished"; }
    template <class V> void Visit(V& v) { v("dialogue_id", _dialogueId); }

protected:
    void ExecuteCommand() override;

private:
    std::string _dialogueId;
    server::IUserManager* _users;
    kernel::MessageSender _sender{this};
};

// The dialogue popup's data: one dialogue, overlay shown, closed only by the popup itself.
class DialogueNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "DialogueNotification";
    explicit DialogueNotificationData(std::shared_ptr<VODialogue> dialogue);

    std::shared_ptr<VODialogue> Dialogue;
};

// The dialogues of the server and the characters of the manifests; opens the popup of a dialogue
// on request (refusing one already on screen) and records finished ones.
class DialogueManager : public kernel::InitializableService, public tasks::IDialogueManager {
public:
    using Inject = kernel::Inject<kernel::IMessageBus, CharacterRepository, DialogueService,
                                  kernel::Later<server::IUserManager>, kernel::Later<kernel::Bootstrap>>;
    // The application root answers whether the manifests are loaded; without one they count as loaded.
    DialogueManager(kernel::IMessageBus& bus, CharacterRepository& repository, DialogueService& service,
                    kernel::Later<server::IUserManager> users, kernel::Later<kernel::Bootstrap> root = {});
    ~DialogueManager() override;

    static constexpr int MaxLoadAttempts = 3;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit4; }

    // Whether the manifests are loaded; the application root's answer unless a test sets one.
    void SetManifestsLoaded(std::function<bool()> loaded) { _manifestsLoaded = std::move(loaded); }
    void SetRoutineStarter(std::function<bool(platform::Routine)> starter) {
        _startRoutine = std::move(starter);
    }

    const std::vector<CharacterDefinition>& Characters() const { return _characters; }
    const std::vector<std::shared_ptr<VODialogue>>& DialoguesConfig() const { return _dialogues; }
    std::shared_ptr<VODialogue> GetDialogue(const std::string& id) const;
    bool HasFinishedDialogue(const std::string& dialogueId) const override;
    // Whether a popup was requested.
    bool EnqueueDialogueNotification(const std::string& id, const std::string& taskId) override;
    void QueueDialogue(const std::string& dialogueId) override {
        EnqueueDialogueNotification(dialogueId, {});
    }
    void FinishDialogue(const std::shared_ptr<VODialogue>& dialogue);

    // The dialogue popup reports what it shows, so a dialogue on screen is not requested again.
    void DialogueShown(const std::string& id) { _onScreen.insert(id); }
    void DialogueHidden(const std::string& id) {
        if (const auto it = _onScreen.find(id); it != _onScreen.end()) {
            _onScreen.erase(it);
        }
    }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override { IsInitializedSelf(false); }

private:
    void RequestDialogues();
    void OnDialogues(const nlohmann::json& answer);
    void OnDialoguesFailed(const kernel::WebError& error);
    void Loaded(std::vector<std::shared_ptr<VODialogue>> dialogues);
    platform::Routine WaitForManifests();

    CharacterRepository& _repo;
    DialogueService& _dioService;
    kernel::Later<server::IUserManager> _users;
    std::function<bool()> _manifestsLoaded;
    std::function<bool(platform::Routine)> _startRoutine;
    kernel::MessageSender _sender{this};
    std::vector<CharacterDefinition> _characters;
    std::vector<std::shared_ptr<VODialogue>> _dialogues;
    std::multiset<std::string> _onScreen;
    int _loadAttempts = 0;
    bool _loaded = false;
    platform::Subscription _answer;
    platform::Subscription _failure;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::guidance
