/*
 * Measures goals tied to the player's own account: level, XP, premium level, balance, pins, portal
 * connection, profile picture and unlocked features. Init subscribes to the messages that can move
 * a goal, and CalcProgress, where defined here, reads the present value from the services. Some
 * handlers set an absolute value or ask for a new reading, while others add one to the raw count,
 * so the two kinds must not be mixed up when changing them. File-local helpers fetch the player
 * and level templates and tolerate missing services. Clicks lead to a window or focus an entity in
 * the own park.
 */
#include "tasks/conditions/PlayerConditions.h"

#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IMessageBus.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/records/EmployeeRecords.h"
#include "platform/json/EnumNames.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LevelMessages.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/account/VOLevelTemplate.h"
#include "server/seams/Settings.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "tasks/conditions/ConditionServices.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "ui/windows/WindowActions.h"
#include "ui/windows/WindowMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/seams/PinMessages.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace mirelon::tasks {
namespace {

// Text that marks a device id as belonging to a portal account.
constexpr const char* PortalMark = "@@PORTAL@@";
// The avatar id that counts as an unchanged profile picture.
constexpr const char* DefaultAvatar = "icon_product_animal_procompsognathus";

// Null when there is no user manager or it has no user yet, so callers test the result before
// reading from it.
const server::IUser* Player() {
    const auto* users = Service<server::IUserManager>();
    return users != nullptr ? users->User() : nullptr;
}

// Searches by level number instead of indexing, so the order of the list and gaps in it do not
// matter. The pointer refers to an element of the manager's list; use it at once and do not store
// it. A level without a template, such as the one after the last, gives null.
const server::VOLevelTemplate* LevelTemplate(std::int32_t level) {
    const auto* users = Service<server::IUserManager>();
    if (users == nullptr) {
        return nullptr;
    }
    for (const auto& templ : users->LevelTemplates()) {
        if (templ.Level() == level) {
            return &templ;
        }
    }
    return nullptr;
}

// The mark may stand anywhere in the id, not just at its start.
bool IsPortalDevice(const std::string& deviceId) {
    return deviceId.find(PortalMark) != std::string::npos;
}

} // namespace

// --- ReachedLevelCondition ------------------------------------------------------------------

void ReachedLevelCondition::Init() {
    if (auto* bus = Bus()) {
        // Sets the level itself as progress instead of adding to it: reaching level 7 reports 7,
        // the same scale that CalcProgress uses.
        Subscribe(bus->Subscribe<server::LevelReachedMessage>(
            [this](const server::LevelReachedMessage& m) { Progress(m.Level().Level()); }));
    }
}

std::int32_t ReachedLevelCondition::CalcProgress() const {
    const server::IUser* player = Player();
    return player != nullptr ? player->CurrentLevel() : 0;
}

// --- LevelPercentReachedCondition -----------------------------------------------------------

void LevelPercentReachedCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<server::UpdatedUserDataMessage>([this](const server::UpdatedUserDataMessage& m) {
                // Updates below the wanted level are ignored, as its XP range has not begun. Above
                // it the XP lies past the next threshold, so the share comes out at 100 or more.
                if (m.User().CurrentLevel() >= _level) {
                    Progress(PercentReached(m.User()));
                }
            }));
    }
}

std::int32_t LevelPercentReachedCondition::CalcProgress() const {
    const server::IUser* player = Player();
    if (player == nullptr) {
        return 0;
    }
    // Past the wanted level the goal is met whatever the percentage, so no templates are needed;
    // only a player exactly on that level has the share worked out.
    if (_level < player->CurrentLevel()) {
        return 1;
    }
    if (player->CurrentLevel() < _level) {
        return 0;
    }
    return PercentReached(*player);
}

// Answers 1 or 0, not the percentage, by placing the player's total XP between the thresholds of
// the wanted level and the next.
std::int32_t LevelPercentReachedCondition::PercentReached(const server::IUser& player) const {
    const server::VOLevelTemplate* level = LevelTemplate(_level);
    const server::VOLevelTemplate* next = LevelTemplate(_level + 1);
    if (level == nullptr) {
        return 0;
    }
    if (next == nullptr) {
        return 1; // the last level: reaching it is all there is
    }
    const auto xp = static_cast<std::int64_t>(player.CurrentXP());
    // With thresholds 1000 and 1500, 1250 XP gives 250 / 500 * 100 = 50.
    const float share = static_cast<float>(xp - level->NeededXP()) /
                        static_cast<float>(next->NeededXP() - level->NeededXP()) * 100.0f;
    // Rounded down before comparing, so 49.8 counts as 49 and does not meet a goal of 50.
    return std::floor(share) >= static_cast<float>(_percent) ? 1 : 0;
}

// --- XpCollectedCondition -------------------------------------------------------------------

void XpCollectedCondition::Init() {
    if (auto* bus = Bus()) {
        // The message only triggers a new reading; the XP is taken from the current player, not
        // from the message.
        Subscribe(bus->Subscribe<server::UpdatedUserDataMessage>(
            [this](const server::UpdatedUserDataMessage&) { RefreshProgress(); }));
    }
}

std::int32_t XpCollectedCondition::CalcProgress() const {
    const server::IUser* player = Player();
    // This is the player's current XP as a whole, not the amount gained since the task began.
    return player != nullptr ? static_cast<std::int32_t>(player->CurrentXP()) : 0;
}

std::string XpCollectedCondition::GetTaskText() const {
    return Text("task_xp_collected_condition_text", {{"amount", std::to_string(Target())}});
}

namespace {

// An enclosure whose objects hold XP ready to collect.
bool HoldsNeedXp(const world::GameEntity& enclosure) {
    // An enclosure without a container module has no contents to search and counts as holding
    // nothing.
    const auto* container = enclosure.GetModule<features::EnclosureContainerModule>();
    if (container == nullptr) {
        return false;
    }
    for (const auto& object : container->ContainedEntities()) {
        if (object == nullptr) {
            continue;
        }
        // An object can carry several XP holders; a single one above zero is enough to accept the
        // enclosure.
        for (const auto* holder : object->GetModules<features::IEnclosureNeedXpHolder>()) {
            if (holder->Xp() > 0) {
                return true;
            }
        }
    }
    return false;
}

// An employee whose log shows a job that collected little still has XP to give.
bool MayCollectXp(const world::GameEntity& employee) {
    const auto* data = employee.GetModule<park::EmployeeDataProvider>();
    if (data == nullptr) {
        return false;
    }
    for (const park::VOEmployeeWork& work : data->Data().WorkLog) {
        if (work.XPCollected < 11) {
            return false;
        }
    }
    return true;
}

} // namespace

// Finds the entity that a click on the XP goal focuses. Enclosures are searched before employees,
// and the first match in the manager's order wins. The result does not own the entity, so it
// should be used right away and not kept.
const world::GameEntity* EntityWithXpToCollect() {
    const auto* instances = Service<park::IInstanceManager>();
    park::Instance* own = nullptr;
    try {
        own = instances != nullptr ? &instances->Own() : nullptr;
    } catch (const std::logic_error&) {
        own = nullptr;
    }
    if (own == nullptr) {
        return nullptr;
    }
    world::IEntityManager& entities = own->EntityManager();
    for (const auto& enclosure : entities.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        if (enclosure != nullptr && HoldsNeedXp(*enclosure)) {
            return enclosure.get();
        }
    }
    for (const auto& employee : entities.GetEntitiesOfType(world::GameEntityTypes::EMPLOYEES())) {
        if (employee != nullptr && MayCollectXp(*employee)) {
            return employee.get();
        }
    }
    return nullptr;
}

void XpCollectedCondition::OnClick() {
    // Without a target the click has no effect.
    if (const world::GameEntity* target = EntityWithXpToCollect()) {
        FocusOn(*target);
    }
}

// --- PmaLevelReachedCondition ---------------------------------------------------------------

void PmaLevelReachedCondition::Init() {
    // CalcProgress and OnClick both use this stored pointer and accept null: progress is then 0
    // and a click does nothing.
    _manager = Service<ui::IPremiumAccountManager>();
    if (auto* bus = Bus()) {
        // The new level replaces the progress, so a jump over several levels needs no extra
        // handling.
        Subscribe(bus->Subscribe<ui::PremiumAccountLevelUpMessage>(
            [this](const ui::PremiumAccountLevelUpMessage& m) { Progress(m.NewLevel); }));
    }
}

std::int32_t PmaLevelReachedCondition::CalcProgress() const {
    // The manager can exist without an account, so both are tested.
    const ui::IPremiumAccount* account = _manager != nullptr ? _manager->GetPremiumAccount() : nullptr;
    return account != nullptr ? static_cast<std::int32_t>(account->CurrentLevel()) : 0;
}

void PmaLevelReachedCondition::OnClick() {
    if (_manager != nullptr) {
        _manager->GetLevelManager().ShowOverviewWindow();
    }
}

// --- NotEnoughMoneyCondition ----------------------------------------------------------------

void NotEnoughMoneyCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<server::BalanceChangedMessage>([this](const server::BalanceChangedMessage& m) {
                // Equality counts as well: with an amount of 100, a new balance of 100 adds one
                // and 101 does not. Each balance change that leaves the player at or below the
                // amount counts again.
                if (_amount >= m.NewBalance().GetBalance(_currency)) {
                    // Onto the raw count, so a measured start count can still be reached.
                    Progress(RawProgress() + 1);
                }
            }));
    }
}

// --- PinClickedCondition --------------------------------------------------------------------

void PinClickedCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<world::PinClickedMessage>([this](const world::PinClickedMessage& m) {
            // Clicks on other pin types leave the count alone.
            if (m.PinType() == _pinType) {
                Progress(RawProgress() + 1);
            }
        }));
    }
}

// --- PortalAccountConnectedCondition --------------------------------------------------------

void PortalAccountConnectedCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<server::UserDataReceivedMessage>([this](const server::UserDataReceivedMessage& m) {
                // Judges the device id in the received data rather than that of the stored player,
                // which CalcProgress reads. The data can be null and is then ignored.
                if (m.UserData() != nullptr && IsPortalDevice(m.UserData()->DeviceId())) {
                    Progress(RawProgress() + 1);
                }
            }));
    }
}

std::int32_t PortalAccountConnectedCondition::CalcProgress() const {
    const server::IUser* player = Player();
    return player != nullptr && IsPortalDevice(player->DeviceId()) ? 1 : 0;
}

// Leads to the settings window; without a bus nothing can be published and the click ends here.
void PortalAccountConnectedCondition::OnClick() {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.ShowFadeIn = true;
    options.ShowAdvisor = false;
    options.StartNewTracking = true;
    bus->Publish(
        kernel::Navigate(_sender, "SettingsMenuWindow", kernel::NavigateAction::Show, std::move(options)));
}

// --- ProfilePictureChangedCondition ---------------------------------------------------------

void ProfilePictureChangedCondition::OnClick() {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    // Unlike the portal goal's click, which opens the same window, this one hands it a typed
    // action.
    options.TypedWindowAction = std::make_shared<ui::SettingsMenuWindowAction>();
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    bus->Publish(
        kernel::Navigate(_sender, "SettingsMenuWindow", kernel::NavigateAction::Show, std::move(options)));
}

void ProfilePictureChangedCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<ui::WindowClosedMessage>([this](const ui::WindowClosedMessage& m) {
            // Closing the settings window is the moment to look at the avatar again; other windows
            // closing are ignored.
            if (m.WindowType() == "SettingsMenuWindow") {
                RefreshProgress();
            }
        }));
    }
}

std::int32_t ProfilePictureChangedCondition::CalcProgress() const {
    const server::IUser* player = Player();
    // The settings can be missing even when the player is known, so they are tested separately
    // before the avatar is read.
    if (player == nullptr || player->Settings() == nullptr) {
        return 0;
    }
    const auto& avatar = player->Settings()->AvatarId();
    // Looks at the present picture, not at whether a change took place: going back to the default
    // makes this 0 again.
    return avatar.value_or("") != DefaultAvatar ? 1 : 0;
}

// --- FeatureUnlockedCondition ---------------------------------------------------------------

void FeatureUnlockedCondition::Init() {
    if (auto* bus = Bus()) {
        // Both this message and the setup message below lead to the same reading of the unlock
        // manager, so it does not matter which arrives first or whether both do.
        Subscribe(bus->Subscribe<ui::UnlockedNewFeatureMessage>(
            [this](const ui::UnlockedNewFeatureMessage&) { RefreshProgress(); }));
        Subscribe(bus->Subscribe<ui::SetupFeaturesMessage>(
            [this](const ui::SetupFeaturesMessage&) { RefreshProgress(); }));
    }
}

std::int32_t FeatureUnlockedCondition::CalcProgress() const {
    const auto* unlocks = Service<server::IUnlockManager>();
    return unlocks != nullptr && unlocks->IsFeatureUnlocked(_feature) ? 1 : 0;
}

// Takes the name from the enum's name table. A value missing there falls back to its number as
// text, so the result is not empty for an unknown value. Texts, tooltip and icon are all built
// from this name, so renaming a member in the table changes their keys.
std::string FeatureUnlockedCondition::FeatureName() const {
    for (const auto& member : platform::json::EnumNames<server::UnlockFeature>::Members) {
        if (member.value == _feature) {
            return std::string(member.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(_feature));
}

std::string FeatureUnlockedCondition::GetTaskText() const {
    // The inner Text looks the feature name up as a key of its own, and its result is then placed
    // into the outer text.
    return Text("task_unlock_feature_text", {{"feature", Text(FeatureName())}});
}

std::string FeatureUnlockedCondition::GetTooltip() const {
    return Text("task_unlock_feature_tt", {{"feature", Text(FeatureName())}});
}

std::string FeatureUnlockedCondition::GetIcon() const {
    // A feature named "terrain" gives "icon_terrain".
    return "icon_" + FeatureName();
}

void FeatureUnlockedCondition::OnClick() {
    // Only these two features lead to the warehouse window; for others the click does nothing.
    if (_feature != server::UnlockFeature::bulldozer && _feature != server::UnlockFeature::terrain) {
        return;
    }
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = true;
    options.Tracking = true;
    options.DeleteHistory = true;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus->Publish(
        kernel::Navigate(_sender, "WarehouseWindow", kernel::NavigateAction::Show, std::move(options)));
    // The navigator is optional: without it the window is still requested, and only the clearing
    // of the history is left out.
    if (auto* navigator = Service<kernel::INavigator>()) {
        navigator->ClearWindowHistory();
    }
}

} // namespace mirelon::tasks
