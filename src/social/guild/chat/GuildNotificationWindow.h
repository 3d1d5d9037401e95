#pragma once

#include "platform/loop/Routine.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/chat/GuildNotificationRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class InputField;
class ScrollRect;
class Scrollbar;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::social {

class GuildNotificationsFetchedMessage;
class IGuildManager;
class IGuildNotificationManager;

// The decisions of the chat window, apart from its widgets.
struct GuildChatRules {
    static constexpr std::size_t MaxMessageLength = 1024;

    // Pinned first, then by creation time in whole seconds; equal keys keep the merged order.
    static std::vector<VOGuildNotification> Sort(std::vector<VOGuildNotification> entries);
    static bool CanPin(GuildMemberRole role, const VOGuildNotification* selected);
    static bool CanDelete(GuildMemberRole role, const VOGuildNotification* selected,
                          const std::string& ownUserId);
    // Pinning one more would pass the limit; unpinning never does.
    static bool PinLimitReached(const VOGuildNotification& selected,
                                const std::optional<std::vector<VOGuildNotification>>& pinned,
                                std::int32_t limit);
    // Whether typed text is worth sending: anything but white space.
    static bool Sendable(const std::string& text);
};

// One chat entry: its background by pinned and selected, the author (or the system's name), the
// time, the avatar, and the text or the sticker.
class GuildNotificationViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const VOGuildNotification* entry, bool selected, const std::string& time);
    void Refresh();
    std::function<void(const VOGuildNotification&)> OnSelected;

    platform::SceneObject* _backgroundNormal = nullptr;
    platform::SceneObject* _backgroundSelected = nullptr;
    platform::SceneObject* _backgroundPinned = nullptr;
    platform::SceneObject* _backgroundSelectedPinned = nullptr;
    platform::SceneObject* _pinIcon = nullptr;
    platform::TextLabel* _nameText = nullptr;
    platform::TextLabel* _timeText = nullptr;
    platform::TextLabel* _messageText = nullptr;
    platform::Image* _avatar = nullptr;
    platform::Image* _sticker = nullptr;
    platform::Button* _button = nullptr;

    template <class V> void Visit(V& v) {
        v("_backgroundNormal", _backgroundNormal);
        v("_backgroundSelected", _backgroundSelected);
        v("_backgroundPinned", _backgroundPinned);
        v("_backgroundSelectedPinned", _backgroundSelectedPinned);
        v("_pinIcon", _pinIcon);
        v("_nameText", _nameText);
        v("_timeText", _timeText);
        v("_messageText", _messageText);
        v("_avatar", _avatar);
        v("_sticker", _sticker);
        v("_button", _button);
    }

protected:
    void OnAwake() override;

private:
    std::optional<VOGuildNotification> _entry;
    bool _selected = false;
    std::string _time;
};

// One sticker of the sticker panel; a tap sends it.
class GuildStickerSelectionViewModel : public ui::ViewModelBehavior {
public:
    void SetData(std::optional<std::string> name);
    void Refresh();
    std::function<void(const std::string&)> OnClick;

    platform::Image* _image = nullptr;
    platform::Button* _button = nullptr;

    template <class V> void Visit(V& v) {
        v("_image", _image);
        v("_button", _button);
    }

protected:
    void OnAwake() override;

private:
    std::optional<std::string> _name;
};

// The guild chat: the merged list, pinned entries first; sending texts and stickers; pinning and
// deleting by the rights of the player's role.
class GuildNotificationWindow : public GuildBaseWindow {
public:
    GuildNotificationWindow();
    ~GuildNotificationWindow() override;

    void SendNotificationClicked();
    void OnShowStickersClicked();
    void SendStickerClicked(const std::string& name);
    void PinNotification();
    void DeleteNotification();
    void ResetSelectedNotification();
    void OnNotificationSelected(const VOGuildNotification* entry);
    // Typing: the field shows the end of what was typed, and its scroll bar once the text no
    // longer fits (checked at the end of the frame, when the text has been laid out).
    void OnMessageTextChanged(const std::string& text);
    void OnTextChanged();

    const VOGuildNotification* Selected() const {
        return _selectedNotification ? &*_selectedNotification : nullptr;
    }

    ui::ListConfig* _entriesListConfig = nullptr;
    platform::InputField* _messageInput = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    platform::Button* _pinButton = nullptr;
    platform::Button* _deleteButton = nullptr;
    platform::ScrollRect* _scrollRect = nullptr;
    platform::SceneObject* _stickerPanel = nullptr;
    ui::ListConfig* _stickerListConfig = nullptr;
    platform::Scrollbar* _messageScrollbar = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_entriesListConfig", _entriesListConfig);
        v("_messageInput", _messageInput);
        v("_waitingIndicator", _waitingIndicator);
        v("_pinButton", _pinButton);
        v("_deleteButton", _deleteButton);
        v("_scrollRect", _scrollRect);
        v("_stickerPanel", _stickerPanel);
        v("_stickerListConfig", _stickerListConfig);
        v("_messageScrollbar", _messageScrollbar);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;

private:
    void OnNotificationsFetched(const GuildNotificationsFetchedMessage& message);
    void Bind();
    platform::Routine ShowScrollbarWhenFull();
    void ShowWaiting(bool waiting);
    GuildMemberRole OwnRole() const;
    std::string OwnUserId() const;
    IGuildNotificationManager* Chat() const;
    std::int32_t PinLimit() const;

    IGuildManager* _guildManager = nullptr;
    std::optional<VOGuildNotification> _selectedNotification;
    std::vector<VOGuildNotification> _sortedNotifications;
    bool _firstUpdate = true;
    std::unique_ptr<ui::ListProvider<VOGuildNotification, GuildNotificationViewModel>> _entries;
    std::unique_ptr<ui::ListProvider<std::string, GuildStickerSelectionViewModel>> _stickers;
};

void RegisterGuildChatViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
