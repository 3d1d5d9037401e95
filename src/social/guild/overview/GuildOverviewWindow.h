/*
 * Declares the overview window of the player's guild and the level bar inside it. Both are view
 * models whose widget pointers are handed out by name through Visit, and both tolerate widgets
 * that are not there. The window keeps two pairs of texts, the saved state and the one before it,
 * so that a refused save can be undone. RegisterServices has to run before Init, which reads the
 * guild through the manager found there.
 */
#pragma once

#include "social/guild/GuildBaseWindow.h"
#include "social/guild/GuildRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <optional>
#include <string>

namespace mirelon::platform {
// Forward declarations are enough, since this header only holds pointers and references to these
// types.
class Button;
class ComponentRegistry;
class Dropdown;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ProgressBar;
class ToolTip;
} // namespace mirelon::ui

namespace mirelon::social {

class GuildRequestFailedMessage;
class IGuildManager;

// The guild's progress toward its next level, with a tool tip; full at the top level.
class GuildLevelBarViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const IGuild* guild, const VOGuildLevelTemplate* nextLevel);
    // Redraws from the data of the last SetData call and does nothing before the first one with a
    // guild.
    void Refresh();

    ui::ProgressBar* GuildLevelBar = nullptr;
    ui::ToolTip* _toolTip = nullptr;

    template <class V> void Visit(V& v) {
        v("GuildLevelBar", GuildLevelBar);
        v("_toolTip", _toolTip);
    }

private:
    // Not owned; it must remain valid while the bar may still refresh.
    const IGuild* _guild = nullptr;
    // A copy of the template, empty at the top level.
    std::optional<VOGuildLevelTemplate> _nextLevel;
};

// The player's own guild: name, level, members and contests; the lead edits the description and
// the language, the others read them; both histories open from here.
class GuildOverviewWindow : public GuildBaseWindow {
public:
    void SaveGuildData();
    void OnChangeGuildNameClicked();
    // Updates the shown name only, without reading the guild again.
    void UpdateGuildName(const std::string& name);
    void OnShowDonationHistoryClicked();
    void OnShowGuildHistoryClicked();
    void OnTextChanged(const std::string& text);
    void OnLanguageChanged(int index);
    void OnDropDownClicked();

    const std::string& CurrentLanguage() const { return _currentLanguage; }

    platform::TextLabel* _guildName = nullptr;
    platform::TextLabel* _guildLevel = nullptr;
    platform::TextLabel* _guildMemberCount = nullptr;
    platform::TextLabel* _guildParticipatedContests = nullptr;
    platform::TextLabel* _maxCharacters = nullptr;
    platform::TextLabel* _guildDescriptionPlaceholder = nullptr;
    platform::InputField* _guildDescription = nullptr;
    platform::Dropdown* _dropDownLanguage = nullptr;
    platform::SceneObject* _dropDownUpArrow = nullptr;
    platform::SceneObject* _dropDownDownArrow = nullptr;
    platform::Button* _saveChangesButton = nullptr;
    platform::Button* _changeNameButton = nullptr;
    GuildLevelBarViewModel* _levelBar = nullptr;

    // The strings are the keys that tie a layout's fields to these members, so a key and its
    // pointer have to be changed together.
    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_guildName", _guildName);
        v("_guildLevel", _guildLevel);
        v("_guildMemberCount", _guildMemberCount);
        v("_guildParticipatedContests", _guildParticipatedContests);
        v("_maxCharacters", _maxCharacters);
        v("_guildDescriptionPlaceholder", _guildDescriptionPlaceholder);
        v("_guildDescription", _guildDescription);
        v("_dropDownLanguage", _dropDownLanguage);
        v("_dropDownUpArrow", _dropDownUpArrow);
        v("_dropDownDownArrow", _dropDownDownArrow);
        v("_saveChangesButton", _saveChangesButton);
        v("_changeNameButton", _changeNameButton);
        v("_levelBar", _levelBar);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;

private:
    void RefreshRemainingCharacters();
    void RefreshSaveButton();
    void SetUpLanguages(const std::string& guildLanguage, bool lead);
    // The dropdown's selected text, or the saved language when no dropdown is bound.
    std::string ShownLanguage() const;
    std::string InputText() const;
    std::int32_t DescriptionLimit() const;
    void OnSaveFailed(const GuildRequestFailedMessage& message);

    // Null until RegisterServices finds it, and possibly afterwards too.
    IGuildManager* _guildManager = nullptr;
    // The description taken as saved. It moves to the new text as soon as a save is confirmed,
    // before the server has answered.
    std::string _currentDescription;
    std::string _currentLanguage;
    // The saved state before the last confirmed save, restored when the server refuses it.
    std::string _previousDescription;
    std::string _previousLanguage;
    // Set in Init from the player's role; it is not updated if the role changes while the window
    // is open.
    bool _lead = false;
    // Number of the listener on the description field; 0 while none is registered.
    int _textListener = 0;
};

void RegisterGuildOverviewViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
