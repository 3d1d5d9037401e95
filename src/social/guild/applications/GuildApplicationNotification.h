#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "social/guild/GuildRecords.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
class VOAnimal;
}
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class InputField;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

// The application popup's data: the guild the player applies to.
class GuildApplicationNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "GuildApplicationNotification";

    GuildApplicationNotificationData(GuildInfoResult guild, kernel::NotificationConfig config,
                                     std::string title, std::string description)
        : StandardNotificationData(std::move(config), std::move(title), std::move(description), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Guild(std::move(guild)) {}

    GuildInfoResult Guild;
};

// What a park's animal records tell about it.
struct ParkAnimalFacts {
    std::int32_t Animals = 0;
    // Animals above level 9.
    std::int32_t LevelTenAnimals = 0;
    // Animals still growing up (an adult time is set).
    std::int32_t Babies = 0;
    // 0 for a park without animals.
    std::int32_t HighestLevel = 0;
};
ParkAnimalFacts CountParkAnimals(const std::vector<park::VOAnimal>& animals);

// The player writes a message to a guild and sends his application, after a confirmation; the
// popup shows the figures of his park that the guild will see.
class GuildApplicationNotification : public ui::BaseNotification {
public:
    void OnTextChanged(const std::string& text);
    void OnMessageTextChanged();
    void SendApplication();

    const std::optional<GuildInfoResult>& Guild() const { return _guild; }

    platform::InputField* _messageField = nullptr;
    platform::TextLabel* _placeholder = nullptr;
    platform::TextLabel* _counter = nullptr;
    platform::TextLabel* _playerName = nullptr;
    platform::TextLabel* _extensionCount = nullptr;
    platform::TextLabel* _animals = nullptr;
    platform::TextLabel* _levelTenAnimals = nullptr;
    platform::TextLabel* _babies = nullptr;
    platform::TextLabel* _parkLevel = nullptr;
    platform::TextLabel* _playerLevel = nullptr;
    platform::TextLabel* _achievements = nullptr;
    platform::Button* _sendButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_messageField", _messageField);
        v("_placeholder", _placeholder);
        v("_counter", _counter);
        v("_playerName", _playerName);
        v("_extensionCount", _extensionCount);
        v("_animals", _animals);
        v("_levelTenAnimals", _levelTenAnimals);
        v("_babies", _babies);
        v("_parkLevel", _parkLevel);
        v("_playerLevel", _playerLevel);
        v("_achievements", _achievements);
        v("_sendButton", _sendButton);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void DeInit() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void ShowFigures();
    std::int32_t Constant(const char* key) const;

    std::optional<GuildInfoResult> _guild;
    bool _listening = false;
};

void RegisterGuildApplicationViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
