/*
 * Implements the rank progress bar, the popup that changes or removes a guild member, and the
 * popup for a new member rank. The bar and the role popup hold copies of member records and look
 * up IGuildManager at each use, so a missing service ends a method early. The role popup sends its
 * change to the member manager and then waits for the bus messages subscribed in Init to close it.
 * The rank popup takes its rank from the popup data and feeds the matching shop products to a
 * swipe list, while two endless rotations run until DeInit stops them.
 */
#include "social/guild/members/GuildMemberPopups.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISoundManager.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMemberManager.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/members/GuildMemberSlots.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"

namespace mirelon::social {

namespace {

using guildviews::OnClick;
using guildviews::SetActive;
using guildviews::SetSprite;
using guildviews::SetText;

std::string RankTitle(std::int32_t rank) {
    return content::Loca::Get("window_guild_member_detail_rank_" + std::to_string(rank) + "_title");
}

} // namespace

// --- rank bar ------------------------------------------------------------------------------

GuildRankBarState RankBarState(const IGuildMember& member, const VOGuildMemberLevelTemplate* nextRank) {
    const std::string level = std::to_string(member.Level());
    GuildRankBarState state;
    state.Title = content::Loca::Get("tt_guild_member_window_rank_title", "level", level);
    // A member with 320 XP and a next rank at 500 gets the text for 180 missing XP and a bar of
    // 320 out of 500. A null nextRank means the top rank and picks the text without a number.
    state.Text = nextRank == nullptr
                     ? content::Loca::Get("tt_guild_member_window_max_level_text")
                     : content::Loca::Get("tt_guild_member_window_rank_" + level + "_text", "neededXp",
                                          std::to_string(nextRank->NeededXp() - member.XP()));
    state.Current = static_cast<float>(member.XP());
    // At the top rank the maximum is the member's own XP, equal to Current, which fills the bar.
    state.Max = static_cast<float>(nextRank != nullptr ? nextRank->NeededXp() : member.XP());
    return state;
}

IGuildManager* GuildMemberRankProgressBar::Guilds() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
}

void GuildMemberRankProgressBar::SetData(const IGuildMember* member) {
    // Only a VOGuildMember can be copied here; null or another kind of IGuildMember empties
    // _member, and Refresh then returns without touching the bar.
    const auto* record = dynamic_cast<const VOGuildMember*>(member);
    _member = record != nullptr ? std::optional<VOGuildMember>(*record) : std::nullopt;
    Refresh();
}

void GuildMemberRankProgressBar::Refresh() {
    IGuildManager* guilds = Guilds();
    if (!_member || guilds == nullptr) {
        return;
    }
    // The template of level + 1 is the next rank: a member at level 4 is measured against level 5.
    // No template for it means the top rank to RankBarState.
    const GuildRankBarState state =
        RankBarState(*_member, guilds->GetMemberManager().GetLevelTemplateByLevel(_member->Level() + 1));
    if (_toolTip != nullptr) {
        _toolTip->SetText(state.Title, state.Text, true);
    }
    if (GuildLevelBar != nullptr) {
        GuildLevelBar->UpdateCurrentAndMaxAmount(state.Current, state.Max);
    }
}

// --- role popup ----------------------------------------------------------------------------

IGuildManager* ChangeGuildMemberRoleNotification::Guilds() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
}

void ChangeGuildMemberRoleNotification::OnAwake() {
    BaseNotification::OnAwake();
    OnClick(_saveButton, [this] { OnSaveRole(); });
    OnClick(_deleteButton, [this] { OnDeleteMember(); });
}

void ChangeGuildMemberRoleNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // Data of another type, or none, leaves _member empty, and then both OnSaveRole and
    // OnDeleteMember do nothing.
    const auto data = std::dynamic_pointer_cast<ChangeRoleNotificationData>(_data);
    _member = data != nullptr ? std::optional<VOGuildMember>(data->Member) : std::nullopt;
}

void ChangeGuildMemberRoleNotification::Init() {
    BaseNotification::Init();
    IGuildManager* guilds = Guilds();
    const IGuildMember* own = guilds != nullptr ? guilds->UserMember() : nullptr;
    if (_roleLead != nullptr) {
        _roleLead->SetInteractable(own != nullptr && own->Role() == GuildMemberRole::Lead);
    }
    if (_bus != nullptr) {
        // Either answer ends the change, a refused one included (it republishes the old roles).
        auto done = [this] {
            SetWaiting(false);
            Close();
        };
        // The lambdas copy done, since the local one is gone when a message arrives. The copy
        // still holds this, so the subscriptions must not outlive the popup.
        AddSubscribtionForCleanup(_bus->Subscribe<GuildMemberRoleChangedMessage>(
            [done](const GuildMemberRoleChangedMessage&) { done(); }));
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildMemberDeletedMessage>([done](const GuildMemberDeletedMessage&) { done(); }));
    }
    SetWaiting(false);
    const bool coLead = _member && _member->Role() == GuildMemberRole::CoLead;
    if (_roleLead != nullptr) {
        // The lead toggle starts off because the window offers this popup only for members who are
        // not the Lead (see MemberButtons). The toggles are set without notifying, so presetting
        // them does not count as a choice.
        _roleLead->SetIsOnWithoutNotify(false);
    }
    if (_roleCoLead != nullptr) {
        _roleCoLead->SetIsOnWithoutNotify(coLead);
    }
    if (_roleMember != nullptr) {
        _roleMember->SetIsOnWithoutNotify(!coLead);
    }
}

void ChangeGuildMemberRoleNotification::SetWaiting(bool waiting) {
    SetActive(_contentRoot, !waiting);
    SetActive(_waitingForServer, waiting);
}

// The scene object's active state is the only record of waiting; there is no separate flag.
// Without _waitingForServer the result is false at all times.
bool ChangeGuildMemberRoleNotification::Waiting() const {
    return _waitingForServer != nullptr && _waitingForServer->ActiveSelf();
}

void ChangeGuildMemberRoleNotification::OnSaveRole() {
    IGuildManager* guilds = Guilds();
    if (!_member || guilds == nullptr || Waiting()) {
        return;
    }
    const IGuildMember* own = guilds->UserMember();
    // The toggle's interactability is the editor's; the rule holds whatever the scene lets through.
    const bool leadOn =
        _roleLead != nullptr && _roleLead->IsOn() && own != nullptr && own->Role() == GuildMemberRole::Lead;
    // _roleMember is not read: with neither of the other toggles on, ChosenRole falls back to
    // Member.
    const GuildMemberRole role = ChosenRole(leadOn, _roleCoLead != nullptr && _roleCoLead->IsOn());
    if (role == _member->Role()) {
        Close();
        return;
    }
    platform::EngineLog::Info("[Guild] role of " + _member->Username() + ": " +
                              std::string(GuildMemberRoleName(role)) + " asked");
    // A local copy, because the call can close this popup while the argument is still in use.
    const VOGuildMember member = *_member;
    guilds->GetMemberManager().ChangeMemberRole(member, role);
    // Handing over the lead closes this popup for its confirmation; then nothing waits here.
    if (IsOpen()) {
        SetWaiting(true);
    }
}

void ChangeGuildMemberRoleNotification::OnDeleteMember() {
    IGuildManager* guilds = Guilds();
    if (!_member || guilds == nullptr) {
        return;
    }
    const kernel::MongoId id = _member->Id();
    // Unlike a role change this does not wait for the answer; the popup closes at once.
    guilds->GetMemberManager().DeleteMember(id);
    Close();
}

// --- rank-up popup -------------------------------------------------------------------------

void LevelUpItemViewModel::SetData(const server::IProduct* item, std::int32_t /*userLevel*/) {
    if (_productView != nullptr) {
        _productView->Product(dynamic_cast<const features::VOProduct*>(item));
    }
}

std::vector<const server::IProduct*> ProductsUnlockedAtRank(const std::vector<server::IProduct*>& products,
                                                            std::int32_t rank) {
    std::vector<const server::IProduct*> unlocked;
    for (const server::IProduct* product : products) {
        // The flag test lets a product carry other shop categories too. The level must match
        // exactly: rank 3 lists products with a minimum level of 3, not those of 2 or 4. The
        // result points to the manager's products, keeps their order and owns nothing.
        if (product != nullptr && (product->ShopCategory() & server::ProductFlags::shop_guild) != 0 &&
            static_cast<std::int64_t>(product->MinLevel()) == rank) {
            unlocked.push_back(product);
        }
    }
    return unlocked;
}

GuildMemberLevelUpNotification::GuildMemberLevelUpNotification() = default;
GuildMemberLevelUpNotification::~GuildMemberLevelUpNotification() = default;

void GuildMemberLevelUpNotification::Init() {
    BaseNotification::Init();
    const auto* data = dynamic_cast<const GuildMemberLevelUpNotificationData*>(_data.get());
    if (data == nullptr) {
        return;
    }
    const std::int32_t rank = data->Level;
    SetText(_levelText, RankTitle(rank));
    SetSprite(_rankIcon, "icon_member_rank_" + std::to_string(rank));
    SetSprite(_charImage, "char_butler_big");
    Spin(_shineSmall, 1.0f);
    Spin(_shineBig, -1.0f);
    auto* products =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
    _items = products != nullptr ? ProductsUnlockedAtRank(products->GetProducts(), rank)
                                 : std::vector<const server::IProduct*>();
    // The provider is built once and reused if Init runs again. Its delegate keeps the rank of
    // that first run, which changes nothing shown because SetData ignores the level.
    if (!_provider && _listConfig != nullptr) {
        _provider = std::make_unique<ItemProvider>(*_listConfig);
        _provider->UpdateDelegate = [rank](LevelUpItemViewModel& cell, const server::IProduct* const& item,
                                           std::int32_t, std::int32_t) { cell.SetData(item, rank); };
        _provider->ResetDelegate = [](LevelUpItemViewModel& cell, std::int32_t) { cell.SetData(nullptr, 0); };
    }
    if (_provider) {
        _provider->UpdateData(_items);
        // _listConfig needs no check of its own: a provider exists only if the config was there to
        // build it.
        _listConfig->UpdateDataProvider(*_provider);
    }
    std::string unlocked;
    for (const server::IProduct* item : _items) {
        unlocked += (unlocked.empty() ? ": " : ", ") + item->Id().ToString();
    }
    platform::EngineLog::Info("[Guild] member rank " + std::to_string(rank) + " reached, " +
                              std::to_string(_items.size()) + " guild products unlocked" + unlocked);
    PlaySounds();
}

void GuildMemberLevelUpNotification::DeInit() {
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    // The rotations loop without end, so they have to be stopped here, before the base class takes
    // the popup down.
    for (platform::SceneObject* shine : {_shineSmall, _shineBig}) {
        if (tweens != nullptr && shine != nullptr) {
            tweens->KillAll(*shine);
        }
    }
    BaseNotification::DeInit();
}

void GuildMemberLevelUpNotification::Spin(platform::SceneObject* shine, float degreesPerSecond) {
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (tweens == nullptr || shine == nullptr) {
        return;
    }
    // Stops a rotation left from an earlier call, so that two do not add up on the same object.
    tweens->KillAll(*shine);
    // One loop turns by degreesPerSecond within one second and the next continues from there, so
    // the shine keeps a steady speed: after 90 loops at 1.0 it has turned by 90 degrees. The sign
    // sets the direction, which lets the two shines turn against each other.
    tweens->LocalRotate(*shine, {0.0f, 0.0f, degreesPerSecond}, 1.0f, platform::RotateMode::FastBeyond360)
        ->SetLoops(-1, platform::LoopType::Incremental);
}

void GuildMemberLevelUpNotification::PlaySounds() {
    if (_soundManager == nullptr) {
        return;
    }
    _soundManager->PlaySound("victory_fanfare_01", server::SoundType::SFX, 0.5f, true);
    _soundManager->PlaySound("crowd_cheering_success_applaus", server::SoundType::SFX, 3.0f, true);
}

// RegisterGuildMemberViews calls this, so registering the window's views covers the popups as
// well.
void RegisterGuildMemberPopupViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildMemberRankProgressBar>(registry, "GuildMemberRankProgressBar");
    platform::RegisterComponent<ChangeGuildMemberRoleNotification>(registry,
                                                                   "ChangeGuildMemberRoleNotification");
    platform::RegisterComponent<LevelUpItemViewModel>(registry, "LevelUpItemViewModel");
    platform::RegisterComponent<GuildMemberLevelUpNotification>(registry, "GuildMemberLevelUpNotification");
}

} // namespace mirelon::social
