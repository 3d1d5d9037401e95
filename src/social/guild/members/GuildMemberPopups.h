#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "social/guild/GuildRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
class ProductViewModel;
}
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::server {
class IProduct;
}
namespace mirelon::ui {
class ProgressBar;
class SwipeListConfig;
class ToolTip;
} // namespace mirelon::ui

namespace mirelon::social {

class IGuildManager;

// The member rank bar's texts and fill: toward the next rank's XP, full at the top rank.
struct GuildRankBarState {
    std::string Title;
    std::string Text;
    float Current = 0.0f;
    float Max = 0.0f;
};
GuildRankBarState RankBarState(const IGuildMember& member, const VOGuildMemberLevelTemplate* nextRank);

// The member's progress toward the next member rank, with a tool tip.
class GuildMemberRankProgressBar : public ui::ViewModelBehavior {
public:
    void SetData(const IGuildMember* member);
    void Refresh();

    ui::ProgressBar* GuildLevelBar = nullptr;
    ui::ToolTip* _toolTip = nullptr;

    template <class V> void Visit(V& v) {
        v("GuildLevelBar", GuildLevelBar);
        v("_toolTip", _toolTip);
    }

private:
    IGuildManager* Guilds() const;
    // A copy: the manager's records are replaced with every member list.
    std::optional<VOGuildMember> _member;
};

// The role popup's data: the member whose role is set.
class ChangeRoleNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "ChangeGuildMemberRoleNotification";

    ChangeRoleNotificationData(VOGuildMember member, std::string title, std::string description)
        : StandardNotificationData(kernel::NotificationConfig(PopupType, {}), std::move(title),
                                   std::move(description), true, "", kernel::PopupPriority::PRIORITY_STANDARD,
                                   false),
          Member(std::move(member)) {}

    VOGuildMember Member;
};

// Sets a member's role or removes the member. Only the Lead may hand over the lead; saving the
// role the member has already closes without a request.
class ChangeGuildMemberRoleNotification : public ui::BaseNotification {
public:
    void OnSaveRole();
    void OnDeleteMember();
    bool Waiting() const;

    platform::Toggle* _roleLead = nullptr;
    platform::Toggle* _roleCoLead = nullptr;
    platform::Toggle* _roleMember = nullptr;
    platform::SceneObject* _contentRoot = nullptr;
    platform::SceneObject* _waitingForServer = nullptr;
    platform::Button* _saveButton = nullptr;
    platform::Button* _deleteButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_roleLead", _roleLead);
        v("_roleCoLead", _roleCoLead);
        v("_roleMember", _roleMember);
        v("_contentRoot", _contentRoot);
        v("_waitingForServer", _waitingForServer);
        v("_saveButton", _saveButton);
        v("_deleteButton", _deleteButton);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void SetWaiting(bool waiting);
    IGuildManager* Guilds() const;

    std::optional<VOGuildMember> _member;
};

// One guild product the new rank unlocks.
class LevelUpItemViewModel : public ui::ViewModelBehavior {
public:
    // The level is not shown; the rank is the popup's.
    void SetData(const server::IProduct* item, std::int32_t userLevel);

    features::ProductViewModel* _productView = nullptr;

    template <class V> void Visit(V& v) { v("_productView", _productView); }
};

// The guild products of the shop whose minimum level is the rank: those a new member rank unlocks.
std::vector<const server::IProduct*> ProductsUnlockedAtRank(const std::vector<server::IProduct*>& products,
                                                            std::int32_t rank);

// Celebrates the player's new member rank and lists the guild products it unlocks.
class GuildMemberLevelUpNotification : public ui::BaseNotification {
public:
    using ItemProvider = ui::SwipeListContentProvider<LevelUpItemViewModel, const server::IProduct*>;

    GuildMemberLevelUpNotification();
    ~GuildMemberLevelUpNotification() override;

    void PlaySounds();
    const std::vector<const server::IProduct*>& Items() const { return _items; }

    platform::TextLabel* _levelText = nullptr;
    platform::Image* _rankIcon = nullptr;
    platform::Image* _charImage = nullptr;
    platform::SceneObject* _shineSmall = nullptr;
    platform::SceneObject* _shineBig = nullptr;
    ui::SwipeListConfig* _listConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_levelText", _levelText);
        v("_rankIcon", _rankIcon);
        v("_charImage", _charImage);
        v("_shineSmall", _shineSmall);
        v("_shineBig", _shineBig);
        v("_listConfig", _listConfig);
    }

protected:
    void Init() override;
    void DeInit() override;

private:
    void Spin(platform::SceneObject* shine, float degreesPerSecond);

    std::unique_ptr<ItemProvider> _provider;
    std::vector<const server::IProduct*> _items;
};

void RegisterGuildMemberPopupViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
