/*
 * Fills the guild overview from the guild manager and sends the lead's edits of description and
 * language back through it. Init copies the guild's texts into the saved state, and later edits
 * are compared with that copy to decide whether saving is possible. A save is confirmed in a popup
 * and then taken as done at once; a failure message on the bus puts the earlier saved state back.
 * The text listener lives from Init to DeInit, while the operations and the language listener are
 * set up in OnAwake. The level bar has its own small view model, which Init feeds.
 */
#include "social/guild/overview/GuildOverviewWindow.h"

#include "content/localisation/ILocalization.h"
#include "content/localisation/LanguageHelper.h"
#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildPopups.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/overview/ChangeGuildNameNotification.h"
#include "social/guild/overview/GuildInfoNotification.h"
#include "social/guild/overview/GuildOverviewRules.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>

namespace mirelon::social {
namespace {

// Used when the locator, the constants service or the constant itself is absent.
constexpr std::int32_t DefaultDescriptionLimit = 150;

// A label the layout leaves unbound is skipped, so callers need no null check of their own.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Switches the component's whole scene object, so it works for labels and buttons alike; the type
// only has to offer Owner().
template <class C> void ShowOwner(C* component, bool shown) {
    if (component != nullptr) {
        component->Owner().SetActive(shown);
    }
}

} // namespace

// The next level is copied, so the caller's template may go away afterwards. The guild is kept as
// a pointer and must stay alive for as long as Refresh can be called. A null nextLevel stands for
// the top level.
void GuildLevelBarViewModel::SetData(const IGuild* guild, const VOGuildLevelTemplate* nextLevel) {
    _guild = guild;
    _nextLevel = nextLevel != nullptr ? std::optional<VOGuildLevelTemplate>(*nextLevel) : std::nullopt;
    Refresh();
}

void GuildLevelBarViewModel::Refresh() {
    if (_guild == nullptr) {
        return;
    }
    const std::string level = std::to_string(_guild->CurrentLevel());
    if (_toolTip != nullptr) {
        const std::string title =
            content::Loca::Get("guild_level_tooltip_title", content::TokenDictionary{{"level", level}});
        // The tool tip names the experience still missing, not the total: with 500 needed and 320
        // held it says 180. Without a next level it uses the text for the highest level.
        const std::string text =
            _nextLevel
                ? content::Loca::Get("guild_level_tooltip_description",
                                     content::TokenDictionary{{"exp", std::to_string(_nextLevel->NeededXp() -
                                                                                     _guild->CurrentXp())},
                                                              {"level", std::to_string(_nextLevel->Level())}})
                : content::Loca::Get("guild_level_tooltip_description_max_level");
        _toolTip->SetText(title, text, true);
    }
    if (GuildLevelBar != nullptr) {
        // At the top level the current experience is also the maximum, for example 900 of 900,
        // which fills the bar.
        const float max = static_cast<float>(_nextLevel ? _nextLevel->NeededXp() : _guild->CurrentXp());
        GuildLevelBar->UpdateCurrentAndMaxAmount(static_cast<float>(_guild->CurrentXp()), max);
    }
}

// The operations are found by these strings, which the compiler does not check against the method
// names, so a renamed method needs its string looked at separately.
void GuildOverviewWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    PublishOperation("SaveGuildData", [this](const ui::BinderParameters&) { SaveGuildData(); });
    PublishOperation("OnChangeGuildNameClicked",
                     [this](const ui::BinderParameters&) { OnChangeGuildNameClicked(); });
    PublishOperation("OnShowDonationHistoryClicked",
                     [this](const ui::BinderParameters&) { OnShowDonationHistoryClicked(); });
    PublishOperation("OnShowGuildHistoryClicked",
                     [this](const ui::BinderParameters&) { OnShowGuildHistoryClicked(); });
    PublishOperation("OnDropDownClicked", [this](const ui::BinderParameters&) { OnDropDownClicked(); });
    if (_dropDownLanguage != nullptr) {
        _dropDownLanguage->OnValueChanged().AddListener([this](int index) { OnLanguageChanged(index); });
    }
}

// The manager stays null when there is no locator, so the handlers below test it before use.
void GuildOverviewWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

// Looked up again on each call, so the counter follows the constant's present value and does not
// depend on Init having stored it.
std::int32_t GuildOverviewWindow::DescriptionLimit() const {
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    if (constants == nullptr || !constants->HasConstant(kernel::constkeys::MaxCharsGuildDescription)) {
        return DefaultDescriptionLimit;
    }
    return static_cast<std::int32_t>(constants->GetNumber(kernel::constkeys::MaxCharsGuildDescription));
}

// Reads the role first, because it decides what the description field holds and which controls
// appear. The saved state is set before the widgets and listeners that are later compared with it.
void GuildOverviewWindow::Init() {
    GuildBaseWindow::Init();
    const IGuild* guild = _guildManager != nullptr ? _guildManager->Guild() : nullptr;
    // Without a guild nothing below runs: no text listener is added and no failure subscription is
    // made, which DeInit allows for.
    if (guild == nullptr) {
        platform::EngineLog::Warning("[Guild] overview opened without a guild");
        return;
    }
    // No null check is needed here, as a guild can only have come from a manager that exists.
    const IGuildMember* own = _guildManager->UserMember();
    // If the player's own member record is not found, the window falls back to the plain member
    // role and is read-only.
    const GuildMemberRole role = own != nullptr ? own->Role() : GuildMemberRole::Member;
    _lead = GuildOverviewRules::CanEdit(role);
    SetText(_guildName, content::EscapeRichText(guild->Name()));
    SetText(_guildLevel, std::to_string(guild->CurrentLevel()));
    if (_levelBar != nullptr) {
        // The bar needs the level above the present one: a guild at level 4 asks for the template
        // of level 5. A null answer is passed on and means the top level.
        _levelBar->SetData(guild, _guildManager->GetLevelTemplateByLevel(guild->CurrentLevel() + 1));
    }
    SetText(_guildMemberCount,
            std::to_string(guild->Members().size()) + "/" + std::to_string(guild->MaxMembers()));
    SetText(_guildParticipatedContests, std::to_string(guild->ParticipatedContests()));

    const std::int32_t limit = DescriptionLimit();
    // These two copies are the baseline for the save button; they change only when a save is
    // confirmed or refused.
    _currentDescription = guild->Description();
    _currentLanguage = guild->LanguageCode();
    if (_guildDescription != nullptr) {
        _guildDescription->SetCharacterLimit(limit);
        _guildDescription->SetTextWithoutNotify(
            GuildOverviewRules::DescriptionText(guild->Description(), role));
        _guildDescription->SetInteractable(_lead);
        // The field shows its text as typed; markup in another member's description stays text.
        if (platform::TextLabel* shown = _guildDescription->TextComponent()) {
            // Only the label gets the escaped copy. Comparing and saving read the field's own
            // Text(), so escape marks do not enter the description.
            shown->SetText(content::EscapeRichText(_guildDescription->Text()));
        }
        // The listener's number is kept because DeInit needs it to remove exactly this one.
        _textListener = _guildDescription->OnValueChanged().AddListener(
            [this](const std::string& text) { OnTextChanged(text); });
    }
    std::string placeholder =
        content::Loca::Get("window_guild_overview_description_placeholder_text",
                           content::TokenDictionary{{"maxChars", std::to_string(limit)}});
    // With no description yet, the lead reads the notice first and the character hint after it, in
    // one placeholder.
    if (guild->Description().empty()) {
        placeholder = content::Loca::Get("guild_info_description_no_description") + " " + placeholder;
    }
    SetText(_guildDescriptionPlaceholder, placeholder);
    // Other members never see the placeholder; for them DescriptionText has already put the notice
    // into the field itself.
    ShowOwner(_guildDescriptionPlaceholder, _lead && guild->Description().empty());
    ShowOwner(_saveChangesButton, _lead);
    ShowOwner(_changeNameButton, _lead);
    ShowOwner(_maxCharacters, _lead);
    RefreshRemainingCharacters();
    SetUpLanguages(guild->LanguageCode(), _lead);
    if (_saveChangesButton != nullptr) {
        // Nothing has been edited yet, so saving waits until a text or language change refreshes
        // the button.
        _saveChangesButton->SetInteractable(false);
    }
    if (_bus != nullptr) {
        // The subscription is handed over for cleanup, so DeInit has no line for it, unlike the
        // text listener.
        AddSubscribtionForCleanup(_bus->Subscribe<GuildRequestFailedMessage>(
            [this](const GuildRequestFailedMessage& message) { OnSaveFailed(message); }));
    }
    platform::EngineLog::Info(
        "[Guild] overview of \"" + guild->Name() + "\": level " + std::to_string(guild->CurrentLevel()) +
        ", " + std::to_string(guild->Members().size()) + "/" + std::to_string(guild->MaxMembers()) +
        " members, " + (_lead ? "editable" : "read-only"));
}

// Init adds a text listener each time it runs, so without this removal a second Init would make
// one edit call OnTextChanged twice. Zero means none is held, as after an Init that found no
// guild, and resetting it makes a repeated call harmless.
void GuildOverviewWindow::DeInit() {
    if (_guildDescription != nullptr && _textListener != 0) {
        _guildDescription->OnValueChanged().RemoveListener(_textListener);
        _textListener = 0;
    }
    GuildBaseWindow::DeInit();
}

std::string GuildOverviewWindow::InputText() const {
    return _guildDescription != nullptr ? _guildDescription->Text() : std::string();
}

// Without a dropdown the saved language is returned, so the comparison in RefreshSaveButton sees
// no language change and only the text counts.
std::string GuildOverviewWindow::ShownLanguage() const {
    return _dropDownLanguage != nullptr ? _dropDownLanguage->SelectedText() : _currentLanguage;
}

// Offers the languages that the localisation service lists as available, or every known one when
// there is no service. The list is visible to all members, but only the lead can operate it.
void GuildOverviewWindow::SetUpLanguages(const std::string& guildLanguage, bool lead) {
    if (_dropDownLanguage == nullptr) {
        return;
    }
    std::vector<std::string> offered;
    const auto* loca = content::Loca::Service();
    for (const content::LanguageCode& row : content::LanguageHelper::GetAvailableLanguages()) {
        const bool available =
            loca == nullptr ||
            std::any_of(loca->AvailableLanguages().begin(), loca->AvailableLanguages().end(),
                        [&](const auto& language) { return language.first == row.Language; });
        if (available) {
            offered.push_back(content::LanguageHelper::GetLanguageCode(row.Language));
        }
    }
    _dropDownLanguage->ClearOptions();
    _dropDownLanguage->AddOptions(GuildOverviewRules::LanguageOptions(guildLanguage, offered));
    // LanguageOptions puts the guild's own language first when it is offered, so index 0 selects
    // it. Setting it without notice matters: OnLanguageChanged would otherwise send a request to
    // the server just because the window opened.
    _dropDownLanguage->SetValueWithoutNotify(0);
    _dropDownLanguage->RefreshShownValue();
    _dropDownLanguage->SetInteractable(lead);
}

void GuildOverviewWindow::RefreshRemainingCharacters() {
    SetText(_maxCharacters,
            GuildOverviewRules::RemainingCharactersText(DescriptionLimit(), InputText().size()));
}

// Compares with the saved state instead of noting that something was touched, so typing the old
// text back disables the button again.
void GuildOverviewWindow::RefreshSaveButton() {
    if (_saveChangesButton != nullptr) {
        _saveChangesButton->SetInteractable(GuildOverviewRules::SaveEnabled(
            InputText(), _currentDescription, ShownLanguage(), _currentLanguage));
    }
}

// The argument is unused because both refreshes read the field through InputText.
void GuildOverviewWindow::OnTextChanged(const std::string&) {
    RefreshRemainingCharacters();
    RefreshSaveButton();
}

// Picking an entry closes the list, so the arrows return to pointing down. The index is not
// needed, as ShownLanguage reads the selected text.
void GuildOverviewWindow::OnLanguageChanged(int) {
    RefreshSaveButton();
    Show(_dropDownUpArrow, false);
    Show(_dropDownDownArrow, true);
    // The language goes at once, with the description as last saved, not the unsaved draft.
    if (_guildManager != nullptr) {
        _guildManager->SetDescriptionAndLanguage(_currentDescription, ShownLanguage());
    }
}

// The arrow follows the list's state at the moment of the click: up while it is open, down
// otherwise. A missing dropdown counts as closed.
void GuildOverviewWindow::OnDropDownClicked() {
    const bool open = _dropDownLanguage != nullptr && _dropDownLanguage->IsExpanded();
    Show(_dropDownUpArrow, open);
    Show(_dropDownDownArrow, !open);
}

// Only asks for confirmation; nothing is sent or stored until the yes button runs its handler.
void GuildOverviewWindow::SaveGuildData() {
    if (_bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons;
    buttons.emplace_back(content::Loca::Get("alert_button_yes"), [this](kernel::INotification& popup) {
        // Read when yes is pressed, not when the popup opens, and held in locals so that the texts
        // sent and the texts stored as saved are the same.
        const std::string description = InputText();
        const std::string language = ShownLanguage();
        if (_guildManager != nullptr) {
            _guildManager->SetDescriptionAndLanguage(description, language);
        }
        // The old state must be set aside before it is overwritten. With "A" saved and "B" typed,
        // previous becomes "A" and current "B", which disables the button; a refusal can then
        // bring "A" back.
        _previousDescription = _currentDescription;
        _previousLanguage = _currentLanguage;
        _currentDescription = description;
        _currentLanguage = language;
        RefreshSaveButton();
        popup.Close();
    });
    // Declining leaves both the draft and the saved state untouched, so the lead can go on
    // editing.
    buttons.emplace_back(content::Loca::Get("alert_button_no"),
                         [](kernel::INotification& popup) { popup.Close(); });
    ShowGuildPopup(*_bus, _sender, content::Loca::Get("guild_popup_change_desc_and_lang_title"),
                   content::Loca::Get("guild_popup_change_desc_and_lang_text"), "attention_yellow",
                   std::move(buttons));
}

// The message also reports failures of other guild requests, so the method name picks out those
// that concern this window.
void GuildOverviewWindow::OnSaveFailed(const GuildRequestFailedMessage& message) {
    if (message.Method() != "setDescriptionAndLanguage" || _bus == nullptr) {
        return;
    }
    // The server kept the old texts: they are the saved state again, and the draft stays unsaved.
    _currentDescription = _previousDescription;
    _currentLanguage = _previousLanguage;
    // The field still holds the draft, which differs from the restored state, so the button
    // becomes usable again for another try.
    RefreshSaveButton();
    ShowGuildNotice(*_bus, _sender, "guild_popup_change_desc_and_lang_failed_title",
                    "guild_popup_change_desc_and_lang_failed_text");
}

// The popup receives a reference to this window along with its texts. Its type string comes from
// the same class as the data, which keeps the two matched.
void GuildOverviewWindow::OnChangeGuildNameClicked() {
    if (_bus == nullptr) {
        return;
    }
    auto data = std::make_shared<ChangeGuildNameeNotificationData>(
        platform::RefTo(*this), content::Loca::Get("notification_change_guild_name_title"),
        content::Loca::Get("notification_change_guild_name_description"));
    _bus->Publish(kernel::ShowPopupMessage(_sender, ChangeGuildNameeNotificationData::PopupType,
                                           std::move(data), kernel::ShowPopupOptions{0.0f, true, false}));
}

// Changes the label alone, not the guild record. The name is escaped as in Init, so markup in it
// is shown as text.
void GuildOverviewWindow::UpdateGuildName(const std::string& name) {
    SetText(_guildName, content::EscapeRichText(name));
}

void GuildOverviewWindow::OnShowDonationHistoryClicked() {
    if (_guildManager != nullptr) {
        _guildManager->GetDonationManager().ShowHistoryWindow();
    }
}

// Unlike the donation history, this calls the close handler of the overview first, and does so
// even if there is no manager to show the history.
void GuildOverviewWindow::OnShowGuildHistoryClicked() {
    OnCloseClicked();
    if (_guildManager != nullptr) {
        _guildManager->ShowHistoryWindow();
    }
}

// Also registers the info and rename popups, so one call covers the overview and the popups that
// belong to it. The strings are the names under which the components are registered.
void RegisterGuildOverviewViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildOverviewWindow>(registry, "GuildOverviewWindow");
    platform::RegisterComponent<GuildLevelBarViewModel>(registry, "GuildLevelBarViewModel");
    RegisterGuildInfoViews(registry);
    RegisterChangeGuildNameViews(registry);
}

} // namespace mirelon::social
