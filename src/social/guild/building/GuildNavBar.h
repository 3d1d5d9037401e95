#pragma once

#include "kernel/messages/MessageSender.h"
#include "social/guild/GuildRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::social {

class IGuildManager;

enum class GuildNavBarTabType : std::int32_t {
    Notifications = 0,
    Donations = 1,
    Contests = 2,
    ContestOverview = 3,
    Overview = 4,
    Invites = 5,
    Members = 6,
    EmblemEditor = 7,
};

// One tab of the guild windows' tab row.
class GuildNavBarTab : public platform::Component {
public:
    // A GuildNavBarTabType value.
    std::int32_t Type = 0;

    GuildNavBarTabType TabType() const { return static_cast<GuildNavBarTabType>(Type); }
    platform::Toggle* TabToggle();
    bool isOn();
    void isOn(bool on);

    template <class V> void Visit(V& v) { v("Type", Type); }

private:
    platform::Toggle* _toggle = nullptr;
};

// The tab row of a guild window: the Invites tab only for co-leads and the lead; a tap on another
// tab closes the open windows and opens that tab's window.
class GuildNavBar : public ui::ViewModelBehavior {
public:
    std::vector<GuildNavBarTab*> Tabs;
    // The tab of the window carrying the bar; -1 for a window that has none of its own.
    std::int32_t ActiveTab = -1;

    void ValidateTab(GuildNavBarTab& tab, GuildMemberRole role);
    void OnTabClicked(GuildNavBarTab& tab);

    template <class V> void Visit(V& v) {
        v("Tabs", Tabs);
        v("ActiveTab", ActiveTab);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    IGuildManager* _guildManager = nullptr;
    bool _validating = false;
    kernel::MessageSender _sender{this};
};

void RegisterGuildNavBarViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
