/*
 * Lets the player write an application to a guild, checks the text as it is typed and asks for
 * confirmation before it goes out. ProcessData takes the guild from the popup data, Init fills the
 * labels and resets the field, and from then on each text change goes through OnTextChanged to the
 * counter and the send button. SendApplication closes this popup and hands over to a standard
 * yes/no popup, whose yes handler creates the invite. The optional _guild ties the steps together:
 * while it is empty, Init sets up nothing and SendApplication does nothing.
 */
#include "social/guild/applications/GuildApplicationNotification.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "guidance/achievements/IAchievementManager.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/records/VOPark.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/invites/GuildInviteLists.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::social {

namespace {

using guildviews::OnClick;
using guildviews::SetText;

} // namespace

// One pass over the records. Level 10 counts for LevelTenAnimals and level 9 does not; an animal
// with an adult time counts as a baby whatever its level. For levels 3, 10 and 12, the first with
// an adult time, the result is Animals 3, LevelTenAnimals 2, Babies 1, HighestLevel 12.
ParkAnimalFacts CountParkAnimals(const std::vector<park::VOAnimal>& animals) {
    ParkAnimalFacts facts;
    for (const park::VOAnimal& animal : animals) {
        ++facts.Animals;
        facts.LevelTenAnimals += animal.Level > 9 ? 1 : 0;
        facts.Babies += animal.AdultTime.has_value() ? 1 : 0;
        facts.HighestLevel = std::max(facts.HighestLevel, animal.Level);
    }
    return facts;
}

void GuildApplicationNotification::OnAwake() {
    BaseNotification::OnAwake();
    OnClick(_sendButton, [this] { SendApplication(); });
    if (_messageField != nullptr) {
        // Registered once for the popup's life; Init and DeInit switch it on and off, since the
        // event has no way to take a single listener back.
        _messageField->OnValueChanged().AddListener([this](const std::string& text) {
            if (_listening) {
                OnTextChanged(text);
            }
        });
    }
}

void GuildApplicationNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // The cast gives null when the popup was opened with another kind of data. _guild is then
    // emptied, so a guild from an earlier use cannot stay behind and receive the application.
    const auto data = std::dynamic_pointer_cast<GuildApplicationNotificationData>(_data);
    _guild = data != nullptr ? std::optional<GuildInfoResult>(data->Guild) : std::nullopt;
}

// Reads a numeric limit from the game constants. A missing service and a missing key both give 0,
// so callers need no error path of their own.
std::int32_t GuildApplicationNotification::Constant(const char* key) const {
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    if (constants == nullptr || !constants->HasConstant(key)) {
        // Without its limits the message is taken as it comes; the server still checks it.
        platform::EngineLog::Warning(std::string("[Guild] the game constant ") + key + " is missing");
        return 0;
    }
    return static_cast<std::int32_t>(constants->GetNumber(key));
}

void GuildApplicationNotification::Init() {
    BaseNotification::Init();
    if (!_guild) {
        return;
    }
    if (_description != nullptr) {
        _description->Owner().SetActive(true);
        // The name is player text, so it is escaped before it goes into a label that reads rich
        // text; markup in a guild name then shows as plain characters.
        _description->SetText(content::Loca::Get("guild_application_notification_description", "clubname",
                                                 content::EscapeRichText(_guild->Name)));
    }
    ShowFigures();
    const std::int32_t minChars = Constant(kernel::constkeys::MinCharsGuildApplication);
    const std::int32_t maxChars = Constant(kernel::constkeys::MaxCharsGuildApplication);
    if (_messageField != nullptr) {
        _messageField->SetCharacterLimit(maxChars);
        // Listening starts before the field is emptied, so a change event from SetText reaches
        // OnTextChanged and brings the counter up to date. In the other order the counter could
        // keep the text of the last use.
        _listening = true;
        _messageField->SetText("");
    }
    // The list holds names and values in turn: limits of 20 and 200 are passed as minChars, 20,
    // maxChars, 200.
    SetText(_placeholder, content::Loca::Get("guild_notification_application_input_placeholder",
                                             std::vector<std::string>{"minChars", std::to_string(minChars),
                                                                      "maxChars", std::to_string(maxChars)}));
    if (_sendButton != nullptr) {
        // Comes after the text reset, whose change event may have set the button already. The
        // popup thus opens with sending off, and the next text change decides anew.
        _sendButton->SetInteractable(false);
    }
}

void GuildApplicationNotification::DeInit() {
    // Switched off before the base class tears down, so a text change from then on no longer
    // touches the button or counter.
    _listening = false;
    BaseNotification::DeInit();
}

// Each source is looked up on its own and skipped when absent, so a missing service leaves its
// labels untouched while the others are still filled. The park figures come last because they can
// end the method early, by a return or an exception.
void GuildApplicationNotification::ShowFigures() {
    if (_serviceLocator == nullptr) {
        return;
    }
    if (auto* users = _serviceLocator->GetService<server::IUserManager>();
        users != nullptr && users->User()) {
        const server::IUser& user = *users->User();
        SetText(_playerName, content::EscapeRichText(user.Username()));
        SetText(_parkLevel, std::to_string(user.ParkLevel()));
        SetText(_playerLevel, std::to_string(user.CurrentLevel()));
    }
    if (auto* achievements = _serviceLocator->GetService<guidance::IAchievementManager>()) {
        SetText(_achievements, std::to_string(achievements->AchievementCount()));
    }
    auto* instances = _serviceLocator->GetService<park::IInstanceManager>();
    if (instances == nullptr) {
        return;
    }
    try {
        const park::Instance& own = instances->Own();
        // The animals placed in the park; their records tell their level and youth.
        const std::size_t placed =
            own.EntityManager().GetEntitiesOfType(world::GameEntityTypes::ANIMALS()).size();
        SetText(_animals, std::to_string(placed));
        if (const std::shared_ptr<park::VOPark>& park = own.ParkManager().ParkData()) {
            // Only the level and baby counts are shown from these facts. The total shown above
            // comes from the placed entities, so it can differ from facts.Animals when a record
            // has no entity in the park.
            const ParkAnimalFacts facts = CountParkAnimals(park->Animals);
            SetText(_extensionCount, std::to_string(park->UnlockedExtensions().size()));
            SetText(_levelTenAnimals, std::to_string(facts.LevelTenAnimals));
            SetText(_babies, std::to_string(facts.Babies));
        }
    } catch (const std::logic_error&) {
        // No own park (the app is reloading): the figures stay as the template has them.
    }
}

// Leading whitespace is removed while typing. For a text of two spaces and "hi", the field is set
// to "hi"; the event that follows finds nothing left to trim and goes on to OnMessageTextChanged.
// Trimming must leave an already trimmed text unchanged, or this would repeat without end.
void GuildApplicationNotification::OnTextChanged(const std::string& text) {
    const std::string trimmed = TrimLeadingWhitespace(text);
    if (trimmed != text && _messageField != nullptr) {
        _messageField->SetText(trimmed);
        return; // setting it again reports the trimmed text
    }
    OnMessageTextChanged();
}

// Reads the field again instead of taking the text as a parameter, so it can also be called
// without an event. ApplicationMessage decides both the button state and the counter text from the
// same limits, which keeps the two in step.
void GuildApplicationNotification::OnMessageTextChanged() {
    const std::string text = _messageField != nullptr ? _messageField->Text() : std::string();
    const ApplicationMessageState state =
        ApplicationMessage(text, Constant(kernel::constkeys::MinCharsGuildApplication),
                           Constant(kernel::constkeys::MaxCharsGuildApplication));
    if (_sendButton != nullptr) {
        _sendButton->SetInteractable(state.SendEnabled);
    }
    SetText(_counter, state.CounterText);
}

void GuildApplicationNotification::SendApplication() {
    if (!_guild || _bus == nullptr || _serviceLocator == nullptr) {
        return;
    }
    const std::string message = TrimWhitespace(_messageField != nullptr ? _messageField->Text() : "");
    // The button state doubles as the length check: OnMessageTextChanged keeps it current, so a
    // call that does not come from a click is held to the same rule. Without a button in the
    // template this check is skipped.
    if (_sendButton != nullptr && !_sendButton->IsInteractable()) {
        return;
    }
    // Closed before the question is asked, so answering no does not lead back to the written
    // message. The text was read above, while the field was still in use.
    Close();
    // The yes button outlives this popup's data, so it holds what it sends by value.
    kernel::IMessageBus* bus = _bus;
    IGuildManager* guilds = _serviceLocator->GetService<IGuildManager>();
    const std::string guildId = _guild->Id.ToString();
    const std::string guildName = _guild->Name;
    // A sender of its own, shared by the confirmation and the messages of the yes handler, so none
    // of them refers to this popup, which is closed by then.
    auto sender = std::make_shared<int>(0);
    kernel::NotificationButton yes(
        content::Loca::Get("alert_button_yes"),
        [bus, guilds, guildId, guildName, message, sender](kernel::INotification& popup) {
            // Published before the Navigate below, so that it is aimed at the window open now and
            // not at the invites window about to be shown.
            bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
            popup.Close();
            if (guilds != nullptr) {
                platform::EngineLog::Info("[Guild] application to \"" + guildName + "\" sent");
                guilds->GetInviteManager().CreateInvite(guildId, message);
            }
            kernel::NavigateOptions options;
            options.Mode = kernel::WindowMode::FullyModal;
            bus->Publish(kernel::Navigate(sender, "GuildApplicantInvitesWindow", kernel::NavigateAction::Show,
                                          std::move(options)));
        });
    kernel::NotificationButton no(content::Loca::Get("alert_button_no"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(yes), std::move(no)}),
        content::Loca::Get("guild_notification_application_send_confirm_title"),
        content::Loca::Get("guild_notification_application_send_confirm_text", "guild",
                           content::EscapeRichText(guildName)),
        true, "icon_application_big", kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

void RegisterGuildApplicationViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildApplicationNotification>(registry, "GuildApplicationNotification");
}

} // namespace mirelon::social
