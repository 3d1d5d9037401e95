/*
 * Fills the two panels that open for one friend, the park details and the conversation, and each
 * message row. A record handed to a panel is stored and then drawn by Refresh, which does nothing
 * while the friend or its relation is unset. Taps lead to the friend manager, to a popup on the
 * bus or to the window, which switches between the panels. The conversation runs in a circle:
 * Refresh requests it, the bus delivers it, OnMessages rebuilds the rows, and a send answered with
 * status 1 requests it again. Names and message texts are escaped before they reach a label.
 */
#include "social/friends/window/FriendPanels.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "guidance/achievements/IAchievementManager.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "social/friends/FriendMessages.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/window/FriendViewModel.h"
#include "ui/binding/RootRoutines.h"

#include <algorithm>
#include <cctype>

namespace mirelon::social {

namespace {

// Code points of UTF-8 text; a continuation byte never starts one.
std::size_t CodePoints(const std::string& text) {
    // The top two bits of a continuation byte are 10, so the mask 0xC0 leaves 0x80 for it and
    // another value for a byte that starts a character. In "é", bytes C3 A9, only C3 is counted.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Cuts only in front of a starting byte, so no character is split. With "héllo" and count 2, h and
// é raise seen to 2, and the l at byte 3 ends the loop with the first 3 bytes, "hé".
std::string FirstCodePoints(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    // Text of no more than count characters never reaches the cut and comes back whole.
    return text;
}

// Gives an empty string when the locator, the user manager or the user is missing.
std::string OwnUserId(kernel::IServiceLocator* locator) {
    auto* users = locator != nullptr ? locator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return user != nullptr ? user->Id().ToString() : std::string();
}

// For " hi " first stands at index 1 and last at index 3, which leaves "hi". For blank text first
// runs to the end and last to the beginning, and the final comparison turns that reversed range
// into an empty string.
std::string Trim(const std::string& text) {
    // The lambdas take unsigned char because std::isspace is undefined for negative values, which
    // the bytes of non-ASCII characters can be as plain char.
    const auto first =
        std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    const auto last =
        std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return first < last ? std::string(first, last) : std::string();
}

// The label is held through a SceneRef because it may be destroyed during the wait; Get then gives
// null and nothing is touched.
platform::Routine HideAfter(platform::SceneRef<platform::TextLabel> line, float seconds) {
    co_await platform::WaitSeconds(seconds);
    if (platform::TextLabel* label = line.Get()) {
        label->Owner().SetActive(false);
    }
}

// A normalized position is relative to the content's height, so it is set only two frame ends
// later, when the rows just added can count in that height. 0 is the bottom of the content.
platform::Routine ScrollDown(platform::SceneRef<platform::ScrollRect> scroll) {
    co_await platform::EndOfFrame();
    co_await platform::EndOfFrame();
    if (platform::ScrollRect* view = scroll.Get()) {
        view->SetVerticalNormalizedPosition(0.0f);
    }
}

} // namespace

// With limits 12 and 10 a name of 12 characters stays whole, while one of 13 becomes its first 10
// plus "...". The result is not escaped: callers escape it after the cut, so that escape
// characters neither count towards the limit nor get cut in half.
std::string CutFriendName(const std::string& name, std::size_t maxWhole, std::size_t keep) {
    return CodePoints(name) <= maxWhole ? name : FirstCodePoints(name, keep) + "...";
}

// --- the detail panel -------------------------------------------------------------------------------

IFriendManager* FriendDetailViewModel::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IFriendManager>() : nullptr;
}

// The strings are the names under which the bindings find these handlers, so renaming one means
// renaming it in the bound views as well.
void FriendDetailViewModel::OnAwake() {
    PublishOperation("OnHelpClick", [this](const ui::BinderParameters&) { OnHelpClick(); });
    PublishOperation("OnMessagesClick", [this](const ui::BinderParameters&) { OnMessagesClick(); });
    PublishOperation("OnFriendRemoveClick", [this](const ui::BinderParameters&) { OnFriendRemoveClick(); });
    PublishOperation("CloseDetailView", [this](const ui::BinderParameters&) { CloseDetailView(); });
}

void FriendDetailViewModel::Friend(std::optional<VOFriend> friendRecord) {
    _friend = std::move(friendRecord);
    Refresh();
}

// With no friend or no relation the labels keep their last text; CloseDetailView relies on this
// early return after dropping the record. Labels and images that are not bound are skipped one by
// one.
void FriendDetailViewModel::Refresh() {
    if (!_friend || !_friend->Relation) {
        return;
    }
    const VOFriend& f = *_friend;
    const auto set = [](platform::TextLabel* label, const std::string& text) {
        if (label != nullptr) {
            label->SetText(text);
        }
    };
    set(_name, content::EscapeRichText(CutFriendName(f.Login, 10, 10)));
    set(_level, content::Loca::Get("friend_window_details_level") + " " + std::to_string(f.CurrentLevel));
    set(_countExtensions, std::to_string(f.ExtensionCount));
    set(_countDistinctAnimals, std::to_string(f.DistinctAnimals));
    set(_countMaxLvlAnimals, std::to_string(f.MaxLvlAnimals));
    set(_countLevel, std::to_string(f.ParkLevel));
    // The total comes from the achievement manager, not from the friend's record. Without that
    // service it reads 0, so a friend with 12 achievements shows "12/0".
    const auto* achievements =
        _serviceLocator != nullptr ? _serviceLocator->GetService<guidance::IAchievementManager>() : nullptr;
    set(_countAchievements,
        std::to_string(f.UserAchievementCount) + "/" +
            std::to_string(achievements != nullptr ? achievements->AchievementCount() : 0));
    set(_countBabies, std::to_string(f.AnimalBabies));
    if (_avatarImage != nullptr) {
        _avatarImage->SetSprite(f.AvatarId);
    }
    if (_helpImage != nullptr) {
        if (IFriendManager* manager = Manager()) {
            _helpImage->SetSprite(manager->DetermineHelpImageString(f));
        }
    }
    // The icon is always the grey one here; the unread count is shown on the friend's slot.
    if (_messageImage != nullptr) {
        _messageImage->SetSprite("message_grey");
    }
    platform::EngineLog::Info("[Friends] details of " + content::EscapeRichText(f.Login) + ": level " +
                              std::to_string(f.CurrentLevel) + ", park level " + std::to_string(f.ParkLevel) +
                              ", " + std::to_string(f.ExtensionCount) + " extensions, " +
                              std::to_string(f.DistinctAnimals) + " species, " +
                              std::to_string(f.MaxLvlAnimals) + " at level 10, " +
                              std::to_string(f.AnimalBabies) + " babies, achievements " +
                              (_countAchievements != nullptr ? _countAchievements->Text() : std::string()));
}

// Passing false for askAtCap starts the visit without a question even when the friend points are
// full, whereas the slot's help button passes true.
void FriendDetailViewModel::OnHelpClick() {
    IFriendManager* manager = Manager();
    if (manager != nullptr && _bus != nullptr && _friend && _friend->Relation) {
        HelpFriend(*_friend, *manager, *_bus, Owner().Graph(), false);
    }
}

void FriendDetailViewModel::OnMessagesClick() {
    if (Window != nullptr && _friend) {
        Window->OpenFriendMessagesView(*_friend);
    }
}

// Only asks; the relation is removed by the yes button's handler, and no just closes the popup.
void FriendDetailViewModel::OnFriendRemoveClick() {
    IFriendManager* manager = Manager();
    if (manager == nullptr || _bus == nullptr || !_friend || !_friend->Relation) {
        return;
    }
    // The id is copied into the handler because the panel may show another friend, or none, by the
    // time yes is tapped. The manager is held as a plain pointer and has to outlive the popup.
    const std::string relation = _friend->Relation->Id();
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(content::Loca::Get("alert_button_yes"),
                                   [manager, relation](kernel::INotification& popup) {
                                       manager->RemoveInvite(relation);
                                       popup.Close();
                                   }),
        kernel::NotificationButton(content::Loca::Get("alert_button_no"),
                                   [](kernel::INotification& popup) { popup.Close(); })};
    // Built here and not with ShowStandardPopup because the description needs the friend's name as
    // a token, which that helper has no parameter for.
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        content::Loca::Get("popup_friend_remove_title"),
        content::Loca::Get("popup_friend_remove_description", "friend",
                           content::EscapeRichText(_friend->Login)),
        true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(std::make_shared<int>(0), "StandardNotification", std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

// Refresh finds no friend and leaves the texts standing; what makes the details disappear is the
// window's switch of panels.
void FriendDetailViewModel::CloseDetailView() {
    _friend.reset();
    Refresh();
    if (Window != nullptr) {
        Window->ToggleInfoPanels(true, false, false);
    }
}

// --- one message --------------------------------------------------------------------------------------

void FriendMessageViewModel::Message(VOFriendMessage message) {
    _message = std::move(message);
    Refresh();
}

void FriendMessageViewModel::Refresh() {
    if (!_message) {
        return;
    }
    const std::string own = OwnUserId(_serviceLocator);
    // An unknown own id would be an empty string, so it is ruled out first; the message then
    // counts as the friend's. Alignment and bubble below both follow this flag, so it must be set
    // before them.
    _isOwn = !own.empty() && _message->Sender.ToString() == own;
    if (_date != nullptr) {
        _date->SetText(_message->Created ? FriendShortDate(_serviceLocator, *_message->Created)
                                         : std::string());
        _date->SetAlignment(_isOwn ? platform::TextAnchor::UpperRight : platform::TextAnchor::UpperLeft);
    }
    if (_content != nullptr) {
        _content->SetText(content::EscapeRichText(_message->Message));
    }
    if (_background != nullptr) {
        _background->SetSprite(_isOwn ? "message_bubble_a" : "message_bubble_b");
    }
}

// --- the messages panel ---------------------------------------------------------------------------------

IFriendManager* FriendMessagesViewModel::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IFriendManager>() : nullptr;
}

void FriendMessagesViewModel::OnAwake() {
    PublishOperation("OnSendMessage", [this](const ui::BinderParameters&) { OnSendMessage(); });
    PublishOperation("CloseMessageView", [this](const ui::BinderParameters&) { CloseMessageView(); });
}

// Both handlers capture this, so the subscriptions must not outlast the panel.
void FriendMessagesViewModel::DeInit() {
    _messagesToken.Dispose();
    _statusToken.Dispose();
}

void FriendMessagesViewModel::Friend(std::optional<VOFriend> friendRecord) {
    _friend = std::move(friendRecord);
    Refresh();
}

// Runs each time a friend is set, so it also clears what the previous conversation left behind:
// the error line, the typed text and the rows.
void FriendMessagesViewModel::Refresh() {
    if (!_friend || !_friend->Relation) {
        return;
    }
    // Subscribes at the first friend shown and not again while the token is active, otherwise each
    // change of friend would add another pair of handlers. It comes before GetMessages so that the
    // answer finds a listener.
    if (_bus != nullptr && !_messagesToken.Active()) {
        _messagesToken = _bus->Subscribe<FriendMessagesMessage>(
            [this](const FriendMessagesMessage& message) { OnMessages(message.Messages); });
        _statusToken = _bus->Subscribe<SendFriendMessageMessage>(
            [this](const SendFriendMessageMessage& message) { OnStatus(message.Status); });
    }
    if (_errorText != nullptr) {
        _errorText->Owner().SetActive(false);
    }
    if (_name != nullptr) {
        _name->SetText(content::EscapeRichText(CutFriendName(_friend->Login, 12, 10)));
    }
    if (_inputField != nullptr) {
        _inputField->SetText("");
    }
    // The old rows go before the request, so the list is empty until the new conversation arrives
    // instead of showing the previous friend's messages under the new name.
    RemoveItems();
    if (IFriendManager* manager = Manager()) {
        manager->GetMessages(_friend->Relation->Id());
    }
}

// The list holds plain pointers to objects owned by the scene graph, so it is cleared together
// with their destruction to leave no dangling entries.
void FriendMessagesViewModel::RemoveItems() {
    for (platform::SceneObject* item : _items) {
        item->Graph().Destroy(*item);
    }
    _items.clear();
}

// Rows whose object carries no FriendMessageViewModel are left out, so the result can be shorter
// than _items.
std::vector<FriendMessageViewModel*> FriendMessagesViewModel::Items() const {
    std::vector<FriendMessageViewModel*> views;
    for (platform::SceneObject* item : _items) {
        if (auto* view = item->GetComponent<FriendMessageViewModel>()) {
            views.push_back(view);
        }
    }
    return views;
}

void FriendMessagesViewModel::AddItem(const VOFriendMessage& message) {
    if (_messagePrefab == nullptr || _messagesContainer == nullptr) {
        return;
    }
    platform::SceneObject& item = Owner().Graph().Instantiate(*_messagePrefab, _messagesContainer);
    // The copy is switched on explicitly, so the prefab itself may be kept inactive in the scene.
    item.SetActive(true);
    _items.push_back(&item);
    if (auto* view = item.GetComponent<FriendMessageViewModel>()) {
        view->Message(message);
    }
}

// A delivery replaces the whole list and is not appended, so a repeated delivery of the same
// conversation creates no duplicate rows. The rows keep the order of the delivered vector.
void FriendMessagesViewModel::OnMessages(const std::vector<VOFriendMessage>& messages) {
    RemoveItems();
    const std::string own = OwnUserId(_serviceLocator);
    platform::EngineLog::Info("[Friends] conversation with " +
                              (_friend ? content::EscapeRichText(_friend->Login) : std::string("?")) + ": " +
                              std::to_string(messages.size()) + " messages");
    for (const VOFriendMessage& message : messages) {
        AddItem(message);
        platform::EngineLog::Info(std::string("[Friends]   ") +
                                  (message.Sender.ToString() == own ? "own" : "friend's") + " message \"" +
                                  message.Message + "\"");
    }
    ScrollToBottom();
}

// The routine is started on the graph's root and gets a reference, not a raw pointer, because the
// scroll view may be gone when it resumes.
void FriendMessagesViewModel::ScrollToBottom() {
    if (_scrollRect != nullptr) {
        ui::StartRootRoutine(Owner().Graph(), ScrollDown(platform::RefTo(*_scrollRect)));
    }
}

// The sent text is not added as a row here. It appears when status 1 arrives and OnStatus requests
// the conversation again.
void FriendMessagesViewModel::OnSendMessage() {
    if (_inputField == nullptr || !_friend || !_friend->Relation) {
        return;
    }
    const std::string text = Trim(_inputField->Text());
    // The trimmed text is written back first, so input made only of blanks ends as an empty field
    // and nothing is sent.
    _inputField->SetText(text);
    if (text.empty()) {
        return;
    }
    if (IFriendManager* manager = Manager()) {
        platform::EngineLog::Info("[Friends] sending a message to " +
                                  content::EscapeRichText(_friend->Login));
        manager->SendMessage(_friend->Relation->Id(), text);
    }
    _inputField->SetText("");
}

// Status 1 means the message was accepted, and the conversation is loaded anew. Other values are
// mapped to a text key and shown in the error line for ErrorSeconds.
void FriendMessagesViewModel::OnStatus(std::int32_t status) {
    if (status == 1) {
        if (IFriendManager* manager = Manager(); manager != nullptr && _friend && _friend->Relation) {
            manager->GetMessages(_friend->Relation->Id());
        }
        return;
    }
    if (_errorText == nullptr) {
        return;
    }
    platform::EngineLog::Info("[Friends] message refused with status " + std::to_string(status));
    _errorText->SetText(content::Loca::Get(FriendMessageStatusKey(status)));
    _errorText->Owner().SetActive(true);
    ui::StartRootRoutine(Owner().Graph(), HideAfter(platform::RefTo(*_errorText), ErrorSeconds));
}

// Builds the row from local data: the manager's clock gives the time, and without a manager the
// date stays unset and is drawn empty. The sender is the own user's id, which puts the row on the
// own side.
void FriendMessagesViewModel::AddNewMessage(const std::string& text) {
    VOFriendMessage message;
    if (IFriendManager* manager = Manager()) {
        message.Created = kernel::EpochTime(manager->Clock().MirelonDateTimeUtcNow());
    }
    message.Message = text;
    message.Sender = kernel::MongoId(OwnUserId(_serviceLocator));
    AddItem(message);
    ScrollToBottom();
}

void FriendMessagesViewModel::CloseMessageView() {
    // The window gets a copy, so the record it works with stays valid whatever happens to _friend
    // during the call. The panel then drops its friend and rows, and later statuses cause no
    // request until a friend is set again.
    const std::optional<VOFriend> shown = _friend;
    if (Window != nullptr && shown) {
        Window->OpenFriendDetailView(*shown);
    }
    _friend.reset();
    RemoveItems();
}

// A view class added to these panels needs its own line here to be available to the registry by
// name.
void RegisterFriendPanelViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FriendDetailViewModel>(registry, "FriendDetailViewModel");
    platform::RegisterComponent<FriendMessagesViewModel>(registry, "FriendMessagesViewModel");
    platform::RegisterComponent<FriendMessageViewModel>(registry, "FriendMessageViewModel");
}

} // namespace mirelon::social
