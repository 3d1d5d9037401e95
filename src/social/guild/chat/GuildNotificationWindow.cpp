/*
 * Shows the guild chat and turns the player's taps into calls on the guild's notification manager.
 * Opening the window subscribes to the bus and asks for the pinned and the newest list; the answer
 * comes back as a message, is sorted into one list and bound to the rows. Sending, pinning and
 * deleting do not touch that list: they switch the waiting indicator on, and the next message with
 * the newest entries replaces the list and switches it off. The selected entry is a copy shared by
 * the rows' highlight and the pin and delete buttons, so changes to it go through
 * OnNotificationSelected, which refreshes all of them.
 */
#include "social/guild/chat/GuildNotificationWindow.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildPopups.h"
#include "social/guild/GuildViewTexts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/chat/GuildChatMessages.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"

#include <algorithm>

namespace mirelon::social {
namespace {

// Used when the game constants are unavailable or lack the pin limit.
constexpr std::int32_t DefaultPinLimit = 3;

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// An entry without a creation time counts as 0 and so sorts ahead of the later-dated ones in its
// pinned or unpinned group.
std::int64_t Seconds(const VOGuildNotification& entry) {
    return entry.TimeCreated() ? entry.TimeCreated()->ToLong() : 0;
}

} // namespace

// Works on its own copy of the list. For example, unpinned A at 10, pinned B at 50, unpinned C at
// 10 and pinned D at 20 become D, B, A, C: the pinned ones by time, then A before C because the
// stable sort keeps equal entries in their given order.
std::vector<VOGuildNotification> GuildChatRules::Sort(std::vector<VOGuildNotification> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VOGuildNotification& a, const VOGuildNotification& b) {
                         if (a.Pinned() != b.Pinned()) {
                             return a.Pinned();
                         }
                         return Seconds(a) < Seconds(b);
                     });
    return entries;
}

bool GuildChatRules::CanPin(GuildMemberRole role, const VOGuildNotification* selected) {
    return selected != nullptr && role != GuildMemberRole::Member;
}

bool GuildChatRules::CanDelete(GuildMemberRole role, const VOGuildNotification* selected,
                               const std::string& ownUserId) {
    // Any role above plain member may delete any entry, a plain member just their own. The check
    // for an empty id matters because the server's own entries have an empty author id: without
    // it, a player whose id is unknown would match them.
    return selected != nullptr &&
           (role != GuildMemberRole::Member || (!ownUserId.empty() && selected->UserId() == ownUserId));
}

bool GuildChatRules::PinLimitReached(const VOGuildNotification& selected,
                                     const std::optional<std::vector<VOGuildNotification>>& pinned,
                                     std::int32_t limit) {
    // With a limit of 3, two pinned entries allow another pin and three refuse it. A pinned list
    // that was never fetched refuses nothing. The size is cast to a signed type so that a negative
    // limit is not turned into a huge unsigned one in the comparison.
    return !selected.Pinned() && pinned && static_cast<std::int64_t>(pinned->size()) >= limit;
}

bool GuildChatRules::Sendable(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

void GuildNotificationViewModel::OnAwake() {
    if (_button != nullptr) {
        // The listener looks up the entry and the callback at the moment of the tap, so a row that
        // has been given another entry reports the new one without a new listener.
        _button->OnClick().AddListener([this] {
            if (_entry && OnSelected) {
                OnSelected(*_entry);
            }
        });
    }
}

void GuildNotificationViewModel::SetData(const VOGuildNotification* entry, bool selected,
                                         const std::string& time) {
    // The row keeps its own copy, so a later tap does not depend on the list element the pointer
    // came from. A null entry empties the row, and Refresh then hides it.
    _entry = entry != nullptr ? std::optional<VOGuildNotification>(*entry) : std::nullopt;
    _selected = selected;
    _time = time;
    Refresh();
}

void GuildNotificationViewModel::Refresh() {
    if (!_entry) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    const bool pinned = _entry->Pinned();
    // Pinned and selected together pick one of the four backgrounds; the conditions exclude each
    // other, so switching to one also hides the one shown before.
    Show(_backgroundNormal, !pinned && !_selected);
    Show(_backgroundSelected, !pinned && _selected);
    Show(_backgroundPinned, pinned && !_selected);
    Show(_backgroundSelectedPinned, pinned && _selected);
    Show(_pinIcon, pinned);
    const bool sticker = _entry->Type() == GuildNotificationType::UserSticker;
    if (_nameText != nullptr) {
        // A member's name may contain markup characters, so it is escaped; the system's name comes
        // from the localisation table and is used as it is.
        _nameText->SetText(_entry->FromMember()
                               ? content::EscapeRichText(_entry->GetUserName().value_or(std::string()))
                               : content::Loca::Get("guild_notification_user_system"));
    }
    if (_timeText != nullptr) {
        _timeText->SetText(_time);
    }
    if (_avatar != nullptr) {
        _avatar->SetSprite(_entry->GetAvatar());
    }
    if (_sticker != nullptr) {
        // Sticker and text take turns: one object is shown and the other hidden on every refresh,
        // since the same row may have held the other kind before. For a sticker entry GetMessage
        // gives the sprite name.
        _sticker->Owner().SetActive(sticker);
        _sticker->SetSprite(sticker ? _entry->GetMessage() : std::string());
    }
    if (_messageText != nullptr) {
        _messageText->Owner().SetActive(!sticker);
        // A member's text is shown as typed; the system's own texts carry the table's markup.
        _messageText->SetText(_entry->FromMember() ? content::EscapeRichText(_entry->GetMessage())
                                                   : _entry->GetMessage());
    }
}

void GuildStickerSelectionViewModel::OnAwake() {
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] {
            if (_name && OnClick) {
                OnClick(*_name);
            }
        });
    }
}

void GuildStickerSelectionViewModel::SetData(std::optional<std::string> name) {
    _name = std::move(name);
    Refresh();
}

// Without a name the image is hidden and its sprite cleared, and the button's listener ignores
// taps.
void GuildStickerSelectionViewModel::Refresh() {
    if (_image == nullptr) {
        return;
    }
    _image->Owner().SetActive(_name.has_value());
    _image->SetSprite(_name.value_or(std::string()));
}

// Both are defined here because the header only forward-declares ListProvider, and destroying the
// unique_ptr members needs the complete type.
GuildNotificationWindow::GuildNotificationWindow() = default;
GuildNotificationWindow::~GuildNotificationWindow() = default;

void GuildNotificationWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    PublishOperation("SendNotificationClicked",
                     [this](const ui::BinderParameters&) { SendNotificationClicked(); });
    PublishOperation("OnShowStickersClicked",
                     [this](const ui::BinderParameters&) { OnShowStickersClicked(); });
    PublishOperation("PinNotification", [this](const ui::BinderParameters&) { PinNotification(); });
    PublishOperation("DeleteNotification", [this](const ui::BinderParameters&) { DeleteNotification(); });
    PublishOperation("ResetSelectedNotification",
                     [this](const ui::BinderParameters&) { ResetSelectedNotification(); });
    if (_messageInput != nullptr) {
        _messageInput->OnValueChanged().AddListener([this](const std::string& text) {
            OnMessageTextChanged(text);
            OnTextChanged();
        });
    }
    if (_messageScrollbar != nullptr) {
        // Hidden until ShowScrollbarWhenFull finds that the text fills the field.
        _messageScrollbar->Owner().SetActive(false);
    }
}

void GuildNotificationWindow::OnMessageTextChanged(const std::string&) {
    platform::TextLabel* text = _messageInput != nullptr ? _messageInput->TextComponent() : nullptr;
    auto* field =
        _messageInput != nullptr ? _messageInput->Owner().GetComponent<platform::RectTransform>() : nullptr;
    if (text == nullptr || field == nullptr) {
        return;
    }
    // Its last lines: a text taller than the field is laid out from the bottom up.
    text->ForceMeshUpdate();
    // The mesh update comes first so that the preferred height belongs to the text just typed. In
    // a field 40 high, a text of 60 is anchored at the bottom and shows its end, while one of 40
    // or less stays centred vertically.
    text->SetAlignment(text->PreferredHeight() > field->GetRect().height ? platform::TextAnchor::LowerLeft
                                                                         : platform::TextAnchor::MiddleLeft);
}

void GuildNotificationWindow::OnTextChanged() {
    if (_messageScrollbar != nullptr) {
        StartRoutine(ShowScrollbarWhenFull());
    }
}

// Each change of the text starts its own run. The widgets are looked up and measured after the
// wait, so several changes within one frame all judge the text as it stands at the end of that
// frame.
platform::Routine GuildNotificationWindow::ShowScrollbarWhenFull() {
    co_await platform::EndOfFrame();
    platform::TextLabel* text = _messageInput != nullptr ? _messageInput->TextComponent() : nullptr;
    auto* field =
        _messageInput != nullptr ? _messageInput->Owner().GetComponent<platform::RectTransform>() : nullptr;
    if (text == nullptr || field == nullptr || _messageScrollbar == nullptr) {
        co_return;
    }
    _messageScrollbar->Owner().SetActive(text->PreferredHeight() >= field->GetRect().height);
}

void GuildNotificationWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

// Null when no guild manager was found; callers must check it before use.
IGuildNotificationManager* GuildNotificationWindow::Chat() const {
    return _guildManager != nullptr ? &_guildManager->GetNotificationManager() : nullptr;
}

// A player without a member record counts as a plain member, the role with the fewest rights in
// GuildChatRules.
GuildMemberRole GuildNotificationWindow::OwnRole() const {
    const IGuildMember* own = _guildManager != nullptr ? _guildManager->UserMember() : nullptr;
    return own != nullptr ? own->Role() : GuildMemberRole::Member;
}

std::string GuildNotificationWindow::OwnUserId() const {
    const IGuildMember* own = _guildManager != nullptr ? _guildManager->UserMember() : nullptr;
    return own != nullptr ? own->UserId().ToString() : std::string();
}

std::int32_t GuildNotificationWindow::PinLimit() const {
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    if (constants == nullptr || !constants->HasConstant(kernel::constkeys::GuildNotificationMaxPinned)) {
        return DefaultPinLimit;
    }
    return static_cast<std::int32_t>(constants->GetNumber(kernel::constkeys::GuildNotificationMaxPinned));
}

void GuildNotificationWindow::ShowWaiting(bool waiting) {
    Show(_waitingIndicator, waiting);
}

void GuildNotificationWindow::Init() {
    GuildBaseWindow::Init();
    IGuildNotificationManager* chat = Chat();
    // Without a chat or a bus the window stays inert: nothing is subscribed, no list is created
    // and nothing is fetched.
    if (chat == nullptr || _bus == nullptr) {
        platform::EngineLog::Warning("[Guild] chat window without a guild manager");
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<GuildNotificationsFetchedMessage>(
        [this](const GuildNotificationsFetchedMessage& message) { OnNotificationsFetched(message); }));
    AddSubscribtionForCleanup(_bus->Subscribe<FetchGuildNotificationsFailedMessage>(
        [this](const FetchGuildNotificationsFailedMessage&) {
            ShowGuildNotice(*_bus, _sender, "popup_fetch_guild_notification_failed_title",
                            "popup_fetch_guild_notification_failed_text");
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<GuildSendUserNotificationFailedMessage>(
        [this](const GuildSendUserNotificationFailedMessage&) {
            ShowGuildNotice(*_bus, _sender, "popup_send_guild_notification_failed_title",
                            "popup_send_guild_notification_failed_text");
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<GuildNotificationsReadyForUpdateMessage>(
        [this](const GuildNotificationsReadyForUpdateMessage& message) {
            // A pinned change waits for the next opening.
            if (!message.Pinned()) {
                if (IGuildNotificationManager* manager = Chat()) {
                    // The fetch is not forced, which leaves it to the manager whether its cache is
                    // still current.
                    manager->FetchGuildNotifications(false, false);
                }
            }
        }));
    // The list providers are created at the first opening and kept for later ones; DeInit empties
    // the entry rows but does not drop the provider.
    if (!_entries && _entriesListConfig != nullptr) {
        _entries = std::make_unique<ui::ListProvider<VOGuildNotification, GuildNotificationViewModel>>(
            *_entriesListConfig);
    }
    if (!_stickers && _stickerListConfig != nullptr) {
        _stickers = std::make_unique<ui::ListProvider<std::string, GuildStickerSelectionViewModel>>(
            *_stickerListConfig);
        _stickers->UpdateDelegate = [this](GuildStickerSelectionViewModel& view, const std::string& name) {
            // The callback is set each time a view is filled, before its data, so every sticker
            // shown can be sent with a tap.
            view.OnClick = [this](const std::string& sticker) { SendStickerClicked(sticker); };
            view.SetData(name);
        };
    }
    if (_messageInput != nullptr) {
        _messageInput->SetCharacterLimit(static_cast<int>(GuildChatRules::MaxMessageLength));
    }
    Show(_stickerPanel, false);
    _selectedNotification.reset();
    // Clears what an earlier opening may have left: the selection goes, both buttons are disabled
    // and the rows are bound again, which is why the entry list has to exist by now.
    OnNotificationSelected(nullptr);
    // The flag and the indicator are set before the two fetches, so that an answer arriving during
    // either call finds them ready and is not overwritten afterwards.
    _firstUpdate = true;
    ShowWaiting(true);
    chat->FetchGuildNotifications(true, false);
    chat->FetchGuildNotifications(false, false);
}

void GuildNotificationWindow::DeInit() {
    // The next Init binds the rows before any answer has come, so without this clearing the old
    // entries would show up again until then.
    _sortedNotifications.clear();
    if (_entries) {
        _entries->UpdateData({});
    }
    GuildBaseWindow::DeInit();
}

void GuildNotificationWindow::OnNotificationsFetched(const GuildNotificationsFetchedMessage& message) {
    // A message that carries just the pinned entries leaves the list, the selection and the
    // waiting indicator as they are.
    if (!message.ContainsNewest()) {
        return;
    }
    _selectedNotification.reset();
    // A message without a list is treated as an empty chat.
    _sortedNotifications =
        GuildChatRules::Sort(message.Notifications().value_or(std::vector<VOGuildNotification>{}));
    // Must follow the assignment above, because this call also binds the rows and would otherwise
    // show the previous list. The selection is dropped, as the chosen entry may be gone or changed
    // in the new list.
    OnNotificationSelected(nullptr);
    ShowWaiting(false);
    std::size_t pinned = 0;
    for (const VOGuildNotification& entry : _sortedNotifications) {
        pinned += entry.Pinned() ? 1 : 0;
    }
    // The last message is quoted only if there is one, since back() on an empty vector is
    // undefined.
    platform::EngineLog::Info("[Guild] chat: " + std::to_string(_sortedNotifications.size()) + " entries, " +
                              std::to_string(pinned) + " pinned" +
                              (_sortedNotifications.empty()
                                   ? std::string()
                                   : ", the newest: \"" + _sortedNotifications.back().GetMessage() + "\""));
    // The first list after opening leaves the scroll position alone; each later one scrolls to the
    // end.
    if (_firstUpdate) {
        _firstUpdate = false;
    } else if (_scrollRect != nullptr) {
        // The newest entry is at the bottom.
        _scrollRect->SetVerticalNormalizedPosition(0.0f);
    }
}

void GuildNotificationWindow::Bind() {
    if (!_entries) {
        return;
    }
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    _entries->UpdateDelegate = [this, clock](GuildNotificationViewModel& row,
                                             const VOGuildNotification& entry) {
        row.OnSelected = [this](const VOGuildNotification& tapped) { OnNotificationSelected(&tapped); };
        // Compared by id, since the selection is a copy and not a pointer into the list.
        const bool selected = _selectedNotification && _selectedNotification->Id() == entry.Id();
        row.SetData(&entry, selected, LocalTimeText(entry.TimeCreated(), clock));
    };
    _entries->UpdateData(_sortedNotifications);
}

void GuildNotificationWindow::OnNotificationSelected(const VOGuildNotification* entry) {
    // The entry may belong to a row that Bind is about to refill, so it is copied first and the
    // pointer is not read again. The button rules below then look at the copy through Selected().
    _selectedNotification = entry != nullptr ? std::optional<VOGuildNotification>(*entry) : std::nullopt;
    const GuildMemberRole role = OwnRole();
    if (_pinButton != nullptr) {
        _pinButton->SetInteractable(GuildChatRules::CanPin(role, Selected()));
    }
    if (_deleteButton != nullptr) {
        _deleteButton->SetInteractable(GuildChatRules::CanDelete(role, Selected(), OwnUserId()));
    }
    // Every row is bound again, because the highlight is worked out while a row is filled: the old
    // selection loses it and the new one gains it in one pass.
    Bind();
}

void GuildNotificationWindow::ResetSelectedNotification() {
    OnNotificationSelected(nullptr);
}

void GuildNotificationWindow::SendNotificationClicked() {
    IGuildNotificationManager* chat = Chat();
    // Text of nothing but white space is ignored and stays in the field. Other text is sent as
    // typed, with its leading and trailing spaces.
    if (chat == nullptr || _messageInput == nullptr || !GuildChatRules::Sendable(_messageInput->Text())) {
        return;
    }
    const std::string text = _messageInput->Text();
    ResetSelectedNotification();
    chat->SendUserNotification(text, GuildNotificationType::UserMessage);
    _messageInput->SetText("");
    ShowWaiting(true);
}

void GuildNotificationWindow::OnShowStickersClicked() {
    ResetSelectedNotification();
    if (_stickerPanel == nullptr) {
        return;
    }
    // The button toggles the panel. The unlocked stickers are asked for at each opening, so one
    // unlocked in the meantime appears the next time the panel opens.
    const bool open = !_stickerPanel->ActiveSelf();
    _stickerPanel->SetActive(open);
    if (open && _stickers && Chat() != nullptr) {
        _stickers->UpdateData(Chat()->GetUnlockedStickers());
    }
}

void GuildNotificationWindow::SendStickerClicked(const std::string& name) {
    IGuildNotificationManager* chat = Chat();
    if (chat == nullptr || name.empty()) {
        return;
    }
    ResetSelectedNotification();
    // A sticker travels as an ordinary chat entry whose message is its name; the type tells the
    // two apart when the row is drawn.
    chat->SendUserNotification(name, GuildNotificationType::UserSticker);
    Show(_stickerPanel, false);
    ShowWaiting(true);
}

void GuildNotificationWindow::PinNotification() {
    IGuildNotificationManager* chat = Chat();
    if (chat == nullptr || !_selectedNotification || _bus == nullptr) {
        return;
    }
    // Read once, so the check and the number in the popup agree.
    const std::int32_t limit = PinLimit();
    if (GuildChatRules::PinLimitReached(*_selectedNotification, chat->PinnedNotifications(), limit)) {
        ShowGuildPopup(*_bus, _sender, content::Loca::Get("popup_guild_notification_max_pinned_title"),
                       content::Loca::Get("popup_guild_notification_max_pinned_text",
                                          content::TokenDictionary{{"num", std::to_string(limit)}}),
                       "attention_yellow",
                       {kernel::NotificationButton(content::Loca::Get("alert_button_ok"),
                                                   [](kernel::INotification& popup) { popup.Close(); })});
        return;
    }
    // The same button pins and unpins by sending the opposite of the current state. The selection
    // has to be read before the reset below, which empties it.
    chat->PinNotification(_selectedNotification->Id().ToString(), !_selectedNotification->Pinned());
    ShowWaiting(true);
    ResetSelectedNotification();
}

void GuildNotificationWindow::DeleteNotification() {
    if (!_selectedNotification || _bus == nullptr) {
        return;
    }
    // The id is copied into the button's callback because the selection can change while the popup
    // is open, for instance when a new list arrives; the entry deleted is the one chosen when the
    // popup was opened.
    const std::string id = _selectedNotification->Id().ToString();
    std::vector<kernel::NotificationButton> buttons;
    buttons.emplace_back(content::Loca::Get("alert_button_yes"), [this, id](kernel::INotification& popup) {
        popup.Close();
        // The manager is looked up again when the player confirms, not kept from the time the
        // popup was opened.
        if (IGuildNotificationManager* chat = Chat()) {
            chat->DeleteNotification(id);
        }
        ShowWaiting(true);
        ResetSelectedNotification();
    });
    // Declining just closes the popup and leaves the selection as it is.
    buttons.emplace_back(content::Loca::Get("alert_button_no"),
                         [](kernel::INotification& popup) { popup.Close(); });
    ShowGuildPopup(*_bus, _sender, content::Loca::Get("popup_guild_notification_delete_title"),
                   content::Loca::Get("popup_guild_notification_delete_text"), "garbage_bin",
                   std::move(buttons));
}

// The views are registered under names given as text, so renaming a class does not change the name
// it is found by.
void RegisterGuildChatViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildNotificationWindow>(registry, "GuildNotificationWindow");
    platform::RegisterComponent<GuildNotificationViewModel>(registry, "GuildNotificationViewModel");
    platform::RegisterComponent<GuildStickerSelectionViewModel>(registry, "GuildStickerSelectionViewModel");
}

} // namespace mirelon::social
