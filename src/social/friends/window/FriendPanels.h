#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class InputField;
class ScrollRect;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

class FriendWindow;
class IFriendManager;

// Up to maxWhole characters (code points) whole, else the first `keep` and "...".
std::string CutFriendName(const std::string& name, std::size_t maxWhole, std::size_t keep);

// One accepted friend's park figures, with help, messages and remove.
class FriendDetailViewModel : public ui::ViewModelBehavior {
public:
    FriendWindow* Window = nullptr;

    const std::optional<VOFriend>& Friend() const { return _friend; }
    // Setting refreshes.
    void Friend(std::optional<VOFriend> friendRecord);
    void Refresh();

    void OnHelpClick();
    void OnMessagesClick();
    void OnFriendRemoveClick();
    void CloseDetailView();

    platform::TextLabel* _name = nullptr;
    platform::Image* _avatarImage = nullptr;
    platform::TextLabel* _level = nullptr;
    platform::TextLabel* _countExtensions = nullptr;
    platform::TextLabel* _countDistinctAnimals = nullptr;
    platform::TextLabel* _countMaxLvlAnimals = nullptr;
    platform::TextLabel* _countLevel = nullptr;
    platform::TextLabel* _countAchievements = nullptr;
    platform::TextLabel* _countBabies = nullptr;
    platform::Image* _helpImage = nullptr;
    platform::Image* _messageImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_name", _name);
        v("_avatarImage", _avatarImage);
        v("_level", _level);
        v("_countExtensions", _countExtensions);
        v("_countDistinctAnimals", _countDistinctAnimals);
        v("_countMaxLvlAnimals", _countMaxLvlAnimals);
        v("_countLevel", _countLevel);
        v("_countAchievements", _countAchievements);
        v("_countBabies", _countBabies);
        v("_helpImage", _helpImage);
        v("_messageImage", _messageImage);
    }

protected:
    void OnAwake() override;

private:
    IFriendManager* Manager() const;
    std::optional<VOFriend> _friend;
};

// One message of the conversation: own messages on the right in bubble a, the friend's on the
// left in bubble b; the text is shown as plain characters.
class FriendMessageViewModel : public ui::ViewModelBehavior {
public:
    const std::optional<VOFriendMessage>& Message() const { return _message; }
    void Message(VOFriendMessage message);
    bool IsOwn() const { return _isOwn; }

    platform::TextLabel* _date = nullptr;
    platform::TextLabel* _content = nullptr;
    platform::Image* _background = nullptr;

    template <class V> void Visit(V& v) {
        v("_date", _date);
        v("_content", _content);
        v("_background", _background);
    }

private:
    void Refresh();
    std::optional<VOFriendMessage> _message;
    bool _isOwn = false;
};

// The conversation with one accepted friend and the line to send a new message.
class FriendMessagesViewModel : public ui::ViewModelBehavior {
public:
    static constexpr float ErrorSeconds = 4.0f;

    FriendWindow* Window = nullptr;

    const std::optional<VOFriend>& Friend() const { return _friend; }
    // Setting refreshes: the name, an empty input and the conversation requested anew.
    void Friend(std::optional<VOFriend> friendRecord);
    void OnSendMessage();
    void CloseMessageView();
    // Shows an own message at once, without sending it.
    void AddNewMessage(const std::string& text);
    std::vector<FriendMessageViewModel*> Items() const;

    platform::TextLabel* _name = nullptr;
    platform::TextLabel* _errorText = nullptr;
    platform::InputField* _inputField = nullptr;
    platform::ScrollRect* _scrollRect = nullptr;
    platform::SceneObject* _messagesContainer = nullptr;
    platform::SceneObject* _messagePrefab = nullptr;

    template <class V> void Visit(V& v) {
        v("_name", _name);
        v("_errorText", _errorText);
        v("_inputField", _inputField);
        v("_scrollRect", _scrollRect);
        v("_messagesContainer", _messagesContainer);
        v("_messagePrefab", _messagePrefab);
    }

protected:
    void OnAwake() override;
    void DeInit() override;

private:
    void Refresh();
    void RemoveItems();
    void AddItem(const VOFriendMessage& message);
    void OnMessages(const std::vector<VOFriendMessage>& messages);
    void OnStatus(std::int32_t status);
    void ScrollToBottom();
    IFriendManager* Manager() const;

    std::optional<VOFriend> _friend;
    std::vector<platform::SceneObject*> _items;
    kernel::MessageSubscriptionToken _messagesToken;
    kernel::MessageSubscriptionToken _statusToken;
};

void RegisterFriendPanelViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
