/*
 * Shows the details of one guild and lets the player apply to it. Filling the popup stores the
 * guild's id, turns on the waiting indicator, subscribes to the info message and then asks the
 * invite manager for the info. The answer arrives over the message bus, is matched against the
 * stored id, and fills the labels and decides on the apply button. Applying closes this popup and
 * publishes a request for the application popup, built from the info received.
 */
#include "social/guild/overview/GuildInfoNotification.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/applications/GuildApplicationNotification.h"
#include "social/guild/overview/GuildOverviewRules.h"

namespace mirelon::social {
namespace {

// Lets a template leave out a label: a null one is skipped.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

} // namespace

void GuildInfoNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_sendInviteButton != nullptr) {
        _sendInviteButton->OnClick().AddListener([this] { ApplyForGuild(); });
    }
}

// Info messages on the bus may concern another guild, so the id is compared in its string form
// with the one this popup asked for.
bool GuildInfoNotification::Accepts(const GuildInfoResult& info) const {
    return info.Id.ToString() == _guildId;
}

void GuildInfoNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<GuildInfoNotificationData>(_data);
    _guildId = data != nullptr ? data->GuildId : std::string();
    // Drops the info of an earlier fill, so that ApplyForGuild can't use another guild's record
    // while the new answer is pending.
    _info.reset();
    if (_waitingForServer != nullptr) {
        _waitingForServer->SetActive(true);
    }
    // Subscribed before the request below, so an answer published during that call is not missed.
    // The handler captures this, so the subscription must not outlive the popup.
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildInfoReceivedMessage>(
            [this](const GuildInfoReceivedMessage& message) { OnInfo(message); }));
    }
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    // With no id nothing is requested, and the waiting indicator stays on.
    if (guilds != nullptr && !_guildId.empty()) {
        guilds->GetInviteManager().GetGuildInfo(_guildId);
    }
}

void GuildInfoNotification::OnInfo(const GuildInfoReceivedMessage& message) {
    if (!Accepts(message.Info())) {
        return;
    }
    // Kept beyond this call because ApplyForGuild needs the record when the button is clicked.
    _info = message.Info();
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    if (_sendInviteButton != nullptr && guilds != nullptr) {
        const IGuildInviteManager& invites = guilds->GetInviteManager();
        _sendInviteButton->Owner().SetActive(GuildOverviewRules::ShowApply(
            *_info, invites.NewInviteAllowed(), invites.ApplicantInvites(), _guildId));
    }
    // Names and the description are text written by players; escaping shows any markup in them as
    // plain characters instead of applying it.
    SetText(_guildname, content::EscapeRichText(_info->Name));
    SetText(_languageCode, _info->LanguageCode);
    SetText(_level, std::to_string(_info->CurrentLevel));
    // 12 members with room for 30 give "12/30".
    SetText(_members, std::to_string(_info->CurrentMembers) + "/" + std::to_string(_info->MaxMembers));
    SetText(_leadername, content::EscapeRichText(_info->LeadName));
    if (_description != nullptr) {
        _description->SetText(_info->Description.empty()
                                  ? content::Loca::Get("guild_info_description_no_description")
                                  : content::EscapeRichText(_info->Description));
        // Switched off and on so its layout is rebuilt with the new text.
        _description->Owner().SetActive(false);
        _description->Owner().SetActive(true);
    }
    if (_waitingForServer != nullptr) {
        _waitingForServer->SetActive(false);
    }
    platform::EngineLog::Info(
        "[Guild] info of \"" + _info->Name + "\": level " + std::to_string(_info->CurrentLevel) + ", " +
        std::to_string(_info->CurrentMembers) + "/" + std::to_string(_info->MaxMembers) + " members");
}

// Closes this popup first, in every case. Without a bus, or before an accepted answer has set
// _info, no application popup follows.
void GuildInfoNotification::ApplyForGuild() {
    Close();
    if (_bus == nullptr || !_info) {
        return;
    }
    auto data = std::make_shared<GuildApplicationNotificationData>(
        *_info, kernel::NotificationConfig(GuildApplicationNotificationData::PopupType, {}),
        content::Loca::Get("header_application"), "");
    _bus->Publish(kernel::ShowPopupMessage(_sender, GuildApplicationNotificationData::PopupType,
                                           std::move(data), kernel::ShowPopupOptions{0.0f, true, false}));
}

void RegisterGuildInfoViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildInfoNotification>(registry, "GuildInfoNotification");
}

} // namespace mirelon::social
