/*
 * Reads dialogues from the server's JSON and characters from manifest nodes, hands both to the
 * popup and records which dialogues are finished. Start-up is a chain: InitializeSelf subscribes
 * and sends the request, an answer or the last failed attempt leads to Loaded, and
 * WaitForManifests delays the initialized state until the manifests are in. The readers throw on
 * bad input, and the loops that call them log the error and go on with the next record. A dialogue
 * line names its speaker by character id, so that id links the two sources.
 */
#include "guidance/story/Dialogues.h"

#include "content/localisation/Loca.h"
#include "content/resources/IManifestLoader.h"
#include "guidance/story/StoryServices.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "tasks/actions/Action.h"
#include "tasks/seams/StoryMessages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace mirelon::guidance {

namespace {

// Members read under their own name, in any case ("Animation", "Position", "Skin").
const nlohmann::json* MemberAnyCase(const nlohmann::json& record, std::string_view name) {
    // The record must be an object, as key() throws on iterators of other kinds; ReadText checks
    // this first. When two members differ only in case, the first in iteration order wins.
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        // The sizes are compared first because std::equal takes no end for the second range and
        // would read past a shorter name. The casts to unsigned char are needed since std::tolower
        // is undefined for negative values.
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return &*it;
        }
    }
    return nullptr;
}

// A missing member and an explicit null both give the fallback, while a value of the wrong kind is
// an error. "speaker": null reads as 0, but "speaker": "3" throws, with the member's name in the
// message.
template <class T> T Value(const nlohmann::json* member, const char* name, T fallback) {
    if (member == nullptr || member->is_null()) {
        return fallback;
    }
    try {
        return member->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument(std::string("\"") + name + "\" has the wrong kind of value");
    }
}

// Every member is optional, but one of the wrong kind throws, and ReadDialogues then drops the
// whole dialogue rather than just this line. A missing position reads as 0, which is neither of
// the sides the popup knows.
VOText ReadText(const nlohmann::json& record) {
    if (!record.is_object()) {
        throw std::invalid_argument("a line is no object");
    }
    VOText text;
    const auto member = [&](const char* key) { return record.contains(key) ? &record.at(key) : nullptr; };
    text.ID = Value<std::string>(member("_id"), "_id", "");
    text.Character = Value<std::int32_t>(member("speaker"), "speaker", 0);
    text.Animation = Value<std::int32_t>(MemberAnyCase(record, "animation"), "animation", 0);
    text.Position = Value<std::int32_t>(MemberAnyCase(record, "position"), "position", 0);
    text.Skin = Value<std::string>(MemberAnyCase(record, "skin"), "skin", "");
    text.HideSpeakerAfterwards =
        Value<bool>(member("hide_speaker_when_finished"), "hide_speaker_when_finished", false);
    text.ReplaceKey = Value<bool>(member("replace_key"), "replace_key", false);
    return text;
}

// The colour names the engine's HTML parser knows besides hex notation.
constexpr std::array<std::pair<std::string_view, platform::HtmlColor>, 16> kColorNames{{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {"purple", {0.502f, 0, 0.502f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"grey", {0.502f, 0.502f, 0.502f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"green", {0, 0.502f, 0, 1}},
}};

// Tries the engine's own notation first and then the names, in any case: "DarkBlue" becomes
// "darkblue" and gives {0, 0, 0.627, 1}. The caller chooses what to use when neither fits.
std::optional<platform::HtmlColor> ParseColor(const std::string& text) {
    if (auto hex = platform::ParseHtmlColor(text)) {
        return hex;
    }
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, color] : kColorNames) {
        if (name == lower) {
            return color;
        }
    }
    return std::nullopt;
}

// Accepts a text only if all of it is one 32-bit integer. "12" gives 12 and "-3" gives -3; "12a"
// stops before the end, " 12" and "+12" don't parse, and 3000000000 overflows, so these give
// nothing.
std::optional<std::int32_t> ParseInt(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// Reads the nodes under path into id and name pairs, in document order and with duplicates kept.
// An entry without a usable id is skipped with a warning and doesn't spoil the character it
// belongs to.
template <class T>
std::vector<T> ReadNamedIds(const content::IGraphSerializer& node, const std::string& path,
                            const std::string& who) {
    std::vector<T> entries;
    for (const auto& child : node.GetChildNodes(path)) {
        const auto id = ParseInt(child->GetAttribute("id", std::nullopt));
        if (!id) {
            platform::EngineLog::Warning("[Characters] " + who + ": an entry of " + path +
                                         " without an integer id is skipped");
            continue;
        }
        entries.push_back(T{*id, child->GetAttribute("name", "")});
    }
    return entries;
}

} // namespace

// Gives the name that ChooseFigure passes to the figure as its loop animation. The number comes
// from the server unchecked, so a value outside the enum gets past the switch and returns an empty
// name.
std::string DialogueAnimationName(std::int32_t value) {
    switch (static_cast<DialogueAnimation>(value)) {
    case DialogueAnimation::happy:
        return "happy";
    case DialogueAnimation::neutral:
        return "neutral";
    case DialogueAnimation::pensive:
        return "pensive";
    case DialogueAnimation::sad:
        return "sad";
    case DialogueAnimation::surprised:
        return "surprised";
    }
    return {};
}

// Looks the text up on first use and keeps it in this object, so later calls return the same text.
// An empty cache means not looked up yet, hence an empty result is looked up again each time.
// Copies of a line carry their own cache, and the returned reference lives only as long as the
// line.
const std::string& VOText::LocaText() const {
    if (_locaText.empty()) {
        _locaText = ReplaceKey ? content::Loca::GetWithReplaceables(ID) : content::Loca::Get(ID);
    }
    return _locaText;
}

std::vector<std::shared_ptr<VODialogue>> ReadDialogues(const nlohmann::json& answer) {
    std::vector<std::shared_ptr<VODialogue>> dialogues;
    const nlohmann::json* list =
        answer.is_object() && answer.contains("dialogues") ? &answer.at("dialogues") : nullptr;
    // An answer without the list gives an empty result, not an exception. OnDialogues takes that
    // as loaded, so it isn't requested again.
    if (list == nullptr || !list->is_array()) {
        platform::EngineLog::Error("[Dialogues] the getDialogues answer holds no \"dialogues\" list");
        return dialogues;
    }
    for (const nlohmann::json& record : *list) {
        // The try block sits inside the loop, so a bad dialogue costs only itself. It is added to
        // the result after its last line is read, so a half-read one never gets in.
        try {
            if (!record.is_object() || !record.contains("_id") || !record.at("_id").is_string()) {
                throw std::invalid_argument("no \"_id\"");
            }
            auto dialogue = std::make_shared<VODialogue>();
            dialogue->Id = record.at("_id").get<std::string>();
            const auto texts = record.find("texts");
            // A dialogue without "texts" is valid and has no lines; the popup finishes and closes
            // it straight away.
            if (texts != record.end() && !texts->is_array()) {
                throw std::invalid_argument(dialogue->Id + ": \"texts\" is no list");
            }
            if (texts != record.end()) {
                for (const nlohmann::json& line : *texts) {
                    dialogue->Texts.push_back(ReadText(line));
                }
            }
            dialogues.push_back(std::move(dialogue));
        } catch (const std::exception& error) {
            platform::EngineLog::Error(std::string("[Dialogues] a dialogue is not read: ") + error.what());
        }
    }
    return dialogues;
}

CharacterDefinition ReadCharacter(const content::IGraphSerializer& node) {
    const auto id = ParseInt(node.GetAttribute("id", std::nullopt));
    // The id is the only attribute a character can't do without, because lines find their speaker
    // by it. Name and colour have fallbacks; an unknown colour becomes opaque white.
    if (!id) {
        throw std::invalid_argument("a character without an integer id");
    }
    CharacterDefinition character;
    character.Id = *id;
    character.Name = node.GetAttribute("name", "");
    const std::string color = node.GetAttribute("color", "");
    if (auto parsed = ParseColor(color)) {
        character.Color = *parsed;
    } else {
        character.Color = platform::HtmlColor{1, 1, 1, 1};
    }
    character.Animations = ReadNamedIds<AnimationDefinition>(node, "animations/animation", character.Name);
    character.Skins = ReadNamedIds<SkinDefinition>(node, "skins/skin", character.Name);
    return character;
}

CharacterLoader::CharacterLoader(CharacterRepository& repository,
                                 kernel::Later<content::IManifestLoader> manifests)
    : _repository(repository) {
    if (content::IManifestLoader* loader = manifests.Get()) {
        // Registers this object for the "characters" element, which is how its Load gets called.
        // Without a manifest loader nothing is registered.
        loader->AddLoader("characters", this);
    }
}

// Adds the characters one per frame, so a long list doesn't hold up a single one. The arguments
// are taken by value and thus live in the coroutine's frame across the waits.
platform::Routine CharacterLoader::Load(content::GraphNode element, std::function<void()> callbackAction,
                                        bool /*isLastManifest*/) {
    std::vector<content::IGraphSerializer::Ptr> children;
    if (element != nullptr) {
        children = element->GetChildNodes("character");
    }
    for (const auto& child : children) {
        platform::EngineLog::Info("ADD character to repo: " + child->Name());
        // A character that can't be read is logged and left out; the rest still load.
        try {
            CharacterDefinition character = ReadCharacter(*child);
            platform::EngineLog::Info("ADD character: " + character.Name);
            _repository.Add(character.Id, std::move(character));
        } catch (const std::exception& error) {
            platform::EngineLog::Error(std::string("[Characters] a character is not read: ") + error.what());
        }
        co_await platform::EndOfFrame();
    }
    // Called once after the last character, and also when the element is null or some characters
    // failed, so whoever waits for it isn't left hanging by bad data.
    if (callbackAction) {
        callbackAction();
    }
    platform::EngineLog::Info("ADD characters to repo");
}

DialogueFinishedCommand::DialogueFinishedCommand(std::string dialogueId, server::IUserManager* users)
    : _dialogueId(std::move(dialogueId)), _users(users) {}

// Announces the finished dialogue and adds it to the user's record. The message goes out on every
// run, even without a user or for a dialogue finished before; the record changes only the first
// time.
void DialogueFinishedCommand::ExecuteCommand() {
    platform::EngineLog::Info("[Dialogues] dialogue " + _dialogueId + " finished");
    if (_messageBus != nullptr) {
        _messageBus->Publish(tasks::FinishedDialogueMessage(_sender, _dialogueId));
    }
    server::IUser* user = _users != nullptr ? _users->User() : nullptr;
    if (user == nullptr) {
        return;
    }
    // The list is made when the record has none, so a finished dialogue is always remembered.
    std::vector<std::string> finished = user->FinishedDialogueIds();
    // The list is a copy and is written back only when the id is new. Finishing "b" with "a"
    // recorded stores "a", "b"; finishing "b" again writes nothing.
    if (std::find(finished.begin(), finished.end(), _dialogueId) == finished.end()) {
        finished.push_back(_dialogueId);
        user->FinishedDialogueIds(std::move(finished));
    }
}

DialogueNotificationData::DialogueNotificationData(std::shared_ptr<VODialogue> dialogue)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), Dialogue(std::move(dialogue)) {
    Priority = kernel::PopupPriority::PRIORITY_DIALOGUE_TASK_HELP;
    AnimatePopup = false;
    ShowPopupOverlay = true;
    AllowOverlayClose = false;
}

DialogueManager::DialogueManager(kernel::IMessageBus& bus, CharacterRepository& repository,
                                 DialogueService& service, kernel::Later<server::IUserManager> users,
                                 kernel::Later<kernel::Bootstrap> root)
    : InitializableService(bus), _repo(repository), _dioService(service), _users(users),
      _manifestsLoaded([root] {
          const kernel::Bootstrap* application = root.Get();
          return application == nullptr || application->ManifestLoadingFinished();
      }),
      _startRoutine([](platform::Routine routine) { return tasks::StartActionRoutine(std::move(routine)); }) {
}

DialogueManager::~DialogueManager() = default;

void DialogueManager::InitializeSelf() {
    // Counter and flag are reset first, so initializing again gets its full number of attempts.
    _loadAttempts = 0;
    _loaded = false;
    // Both handlers are attached before the request goes out, so neither an answer nor an error
    // can arrive unheard.
    _answer =
        _dioService.getDialogues.OnComplete([this](const nlohmann::json& answer) { OnDialogues(answer); });
    _failure =
        _dioService.getDialogues.OnError([this](const kernel::WebError& error) { OnDialoguesFailed(error); });
    RequestDialogues();
}

void DialogueManager::RequestDialogues() {
    ++_loadAttempts;
    server::SendRequest(_dioService.getDialogues, std::string());
}

void DialogueManager::OnDialogues(const nlohmann::json& answer) {
    // Only the first answer counts; a later one must not replace dialogues already handed out.
    if (!_loaded) {
        Loaded(ReadDialogues(answer));
    }
}

void DialogueManager::OnDialoguesFailed(const kernel::WebError& error) {
    if (_loaded) {
        return;
    }
    platform::EngineLog::Error("<color =#ff0000><b>ERROR</b></color> while calling getDialogues\n" +
                               error.message);
    // The counter was raised when the request was sent, so it includes the attempt that just
    // failed. With a limit of 3, the first and second failures send again at once and the third
    // gives up.
    if (_loadAttempts < MaxLoadAttempts) {
        RequestDialogues();
        return;
    }
    // Without dialogues the game still starts; requests for them are refused as unknown.
    platform::EngineLog::Error("[Dialogues] starting without dialogues after " +
                               std::to_string(_loadAttempts) + " attempts");
    Loaded({});
}

// Common end of success and failure; the list is empty after the last failed attempt. _loaded is
// set first, so OnDialogues and OnDialoguesFailed ignore whatever still comes in.
void DialogueManager::Loaded(std::vector<std::shared_ptr<VODialogue>> dialogues) {
    _loaded = true;
    _answer.Dispose();
    _failure.Dispose();
    _dialogues = std::move(dialogues);
    // If the routine can't be started, nothing would ever wait for the manifests. Start-up is then
    // completed here, with the characters the repository holds at this moment.
    if (!_startRoutine(WaitForManifests())) {
        _characters = _repo.GetEntries();
        IsInitializedSelf(true);
    }
}

platform::Routine DialogueManager::WaitForManifests() {
    // The routine can outlive the manager, so it watches _alive through a weak pointer kept in its
    // own frame.
    const std::weak_ptr<bool> alive = _alive;
    // The order matters: after each wait _alive is checked before _manifestsLoaded, which is a
    // member and must not be touched once the manager is gone.
    while (!alive.expired() && !_manifestsLoaded()) {
        co_await platform::EndOfFrame();
    }
    if (alive.expired()) {
        co_return;
    }
    // Read only now, because CharacterLoader fills the repository over many frames and an earlier
    // read could miss characters. IsInitializedSelf comes last, when dialogues and characters are
    // both in place.
    _characters = _repo.GetEntries();
    platform::EngineLog::Info("[Dialogues] " + std::to_string(_dialogues.size()) + " dialogues, " +
                              std::to_string(_characters.size()) + " characters");
    IsInitializedSelf(true);
}

// Searches in the order of the answer, so the first of two dialogues with the same id is found. An
// unknown id is logged and gives null, which callers must check.
std::shared_ptr<VODialogue> DialogueManager::GetDialogue(const std::string& id) const {
    for (const auto& dialogue : _dialogues) {
        if (dialogue->Id == id) {
            return dialogue;
        }
    }
    platform::EngineLog::Info("<color=#ffd000><b>WARNING</b></color> no such dialogue with id " + id +
                              " in config found!");
    return nullptr;
}

bool DialogueManager::HasFinishedDialogue(const std::string& dialogueId) const {
    const server::IUser* user = _users.Get() != nullptr ? _users.Get()->User() : nullptr;
    // Without a user nothing counts as finished, matching DialogueFinishedCommand, which records
    // nothing then.
    if (user == nullptr) {
        return false;
    }
    const auto& finished = user->FinishedDialogueIds();
    return std::find(finished.begin(), finished.end(), dialogueId) != finished.end();
}

// Asks for the popup and returns true once the request is published, which doesn't mean that the
// dialogue shows already. An unknown id, or one that is in _onScreen, returns false and publishes
// nothing.
bool DialogueManager::EnqueueDialogueNotification(const std::string& id, const std::string& taskId) {
    const std::shared_ptr<VODialogue> dialogue = GetDialogue(id);
    if (dialogue == nullptr) {
        platform::EngineLog::Error("<color=#ff0000><b>ERROR</b></color> dialogue with id " + id +
                                   " not found in config!");
        return false;
    }
    if (_onScreen.contains(id)) {
        platform::EngineLog::Info("<color=#ffdd00><b>STOP</b></color> dialogue with id " + id +
                                  " already played!!");
        return false;
    }
    // Written to the shared dialogue itself and not to a copy, so a later request for the same id
    // replaces the task id.
    dialogue->TaskId = taskId;
    platform::EngineLog::Info("[Dialogues] dialogue " + id + " requested");
    _bus->Publish(kernel::ShowPopupMessage(_sender, DialogueNotificationData::PopupType,
                                           std::make_shared<DialogueNotificationData>(dialogue)));
    return true;
}

void DialogueManager::FinishDialogue(const std::shared_ptr<VODialogue>& dialogue) {
    // The popup passes its dialogue on without a check, and that is null when it was opened
    // without one.
    if (dialogue == nullptr) {
        return;
    }
    // Runs as a command, which also copes with a null user manager: the message is still published
    // and only the record is left out.
    std::make_shared<DialogueFinishedCommand>(dialogue->Id, _users.Get())->Execute();
}

} // namespace mirelon::guidance
