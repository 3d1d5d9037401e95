#pragma once

#include "server/seams/IUnlockManager.h"
#include "server/wallet/Currency.h"
#include "tasks/conditions/Condition.h"

#include <cstdint>
#include <string>

namespace mirelon::server {
class IUser;
} // namespace mirelon::server

namespace mirelon::ui {
class IPremiumAccountManager;
} // namespace mirelon::ui

namespace mirelon::tasks {

// The player's level: the level now, then each level reached.
class ReachedLevelCondition : public VOCondition {
public:
    std::string Type() const override { return "ReachedLevelCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
};

// 1 once the player's XP has come "percent" of the way from "level" to the next level.
class LevelPercentReachedCondition : public VOCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("level", _level);
        v("percent", _percent);
    }
    std::string Type() const override { return "LevelPercentReachedCondition"; }
    std::string GetTaskText() const override { return {}; }
    std::string GetProgressText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    // The test of the level's share alone, for a player at "level" or above.
    std::int32_t PercentReached(const server::IUser& player) const;

    std::int32_t _level = 0;
    std::int32_t _percent = 0;
};

class XpCollectedCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "XpCollectedCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "xp_big"; }
    bool IsProductCondition() const override { return false; }
    // Focuses the first enclosure whose objects hold XP, else the first employee that may still
    // collect some.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
};

// The premium account's level: the level now, then each level reached.
class PmaLevelReachedCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "PmaLevelReachedCondition"; }
    std::string GetTaskText() const override { return Text("pma_level_reached_condition_text"); }
    std::string GetIcon() const override { return "icon_premium_account_quest_conditions"; }
    bool IsProductCondition() const override { return false; }
    // The account's level overview; nothing before a registration found the account.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    ui::IPremiumAccountManager* _manager = nullptr;
};

// Counts the balance changes that leave "currency" at or below "amount".
class NotEnoughMoneyCondition : public VOCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("currency", _currency);
        v("amount", _amount);
    }
    std::string Type() const override { return "NotEnoughMoneyCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override { return 0; }

private:
    server::Currency _currency = server::Currency::Default;
    std::int32_t _amount = 0;
};

// Counts taps on pins of one type.
class PinClickedCondition : public VOCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("pin_type", _pinType);
    }
    std::string Type() const override { return "PinClickedCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override { return 0; }

private:
    std::string _pinType;
};

class PortalAccountConnectedCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "PortalAccountConnectedCondition"; }
    std::string GetTaskText() const override { return Text("task_portal_connected_text"); }
    std::string GetIcon() const override { return "icn_crosspromo"; }
    bool IsProductCondition() const override { return false; }
    // The settings window, fully modal, without the advisor, as a new tracking.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
};

class ProfilePictureChangedCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "ProfilePictureChangedCondition"; }
    std::string GetTaskText() const override { return Text("profile_picture_changed_condition_text"); }
    std::string GetIcon() const override { return "icon_change_profile_picture"; }
    std::string GetTooltip() const override { return "tt_profile_picture_changed_condition_text"; }
    bool IsProductCondition() const override { return false; }
    // The settings window on its profile tab.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
};

class FeatureUnlockedCondition : public VOTaskCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("feature", _feature);
    }
    std::string Type() const override { return "FeatureUnlockedCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    std::string GetTooltip() const override;
    bool IsProductCondition() const override { return false; }
    // The warehouse, whose tool tabs start the bulldozer and the terrain tool; other features
    // open nothing.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string FeatureName() const;

    server::UnlockFeature _feature = server::UnlockFeature::advisorui;
};

// Where XP waits to be collected: the first own enclosure whose objects hold XP, else the first
// employee whose work log shows no collection below 11 XP; null when neither.
const world::GameEntity* EntityWithXpToCollect();

} // namespace mirelon::tasks
