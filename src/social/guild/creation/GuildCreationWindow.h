#pragma once

#include "content/localisation/LanguageId.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "social/guild/GuildBaseWindow.h"

#include <map>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Dropdown;
class Image;
class InputField;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::social {

class IGuildManager;

// The creation window's languages: the device's code first, whether offered or not, then the
// code of every offered language of the table but the device's, in the table's order.
std::vector<std::string> GuildCreationLanguages(content::LanguageId device,
                                                const std::vector<content::LanguageId>& offered);

// The button row switched on, off and on over two frames, so it lays out again what was put in it
// (the creation window and the rename popup).
platform::Routine RelayoutButtonRow(platform::SceneRef<platform::SceneObject> row);

// Founds a guild for premium currency: a name and a language; the server judges the name.
class GuildCreationWindow : public GuildBaseWindow {
public:
    static constexpr const char* WindowType = "GuildCreationWindow";

    void CreateGuild();
    bool Waiting() const;

    platform::InputField* _guildName = nullptr;
    platform::Dropdown* _dropDownLanguage = nullptr;
    platform::SceneObject* _waitingForServerInfo = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::Image* _charImage = nullptr;

    template <class V> void Visit(V& v) {
        GuildBaseWindow::Visit(v);
        v("_guildName", _guildName);
        v("_dropDownLanguage", _dropDownLanguage);
        v("_waitingForServerInfo", _waitingForServerInfo);
        v("_buttonContainer", _buttonContainer);
        v("_priceDisplay", _priceDisplay);
        v("_charImage", _charImage);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;

private:
    void ShowWaiting(bool waiting);

    IGuildManager* _guildManager = nullptr;
    std::map<content::LanguageId, std::string> _languageData;
    std::vector<std::string> _languages;
};

void RegisterGuildCreationViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
