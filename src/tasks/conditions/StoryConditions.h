#pragma once

#include "kernel/values/DateUtils.h"
#include "tasks/conditions/Condition.h"

#include <optional>
#include <string>

namespace mirelon::tasks {

class ICutscenesManager;
class IDialogueManager;

// Progress in the story, the calendar, social play and sales. The plain conditions among them
// (cutscene, date, dialogue, first start) are counted but never shown in a condition row.

class CutsceneFinishedCondition : public VOCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("cutscene_id", _cutsceneId);
    }
    std::string Type() const override { return "CutsceneFinishedCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _cutsceneId;
};

// 1 once the server's time has reached "time" (Unix seconds); checked at every simulation tick.
class DateCondition : public VOCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("time", _time);
    }
    std::string Type() const override { return "DateCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    // 0 without a date: a record whose "time" could not be read is never fulfilled.
    std::int32_t CalcProgress() const override;

private:
    std::optional<kernel::UtcTime> _time;
};

class DialogueFinishedCondition : public VOCondition {
public:
    DialogueFinishedCondition();
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("dialogue_id", _dialogueId);
    }
    std::string Type() const override { return "DialogueFinishedCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _dialogueId;
    const IDialogueManager* _dialogues = nullptr;
};

// Raised by one at each hiding of the loading screen.
class FirstGameStartCondition : public VOCondition {
public:
    std::string Type() const override { return "FirstGameStartCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override { return 0; }
};

class DaysPlayedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "DaysPlayedCondition"; }
    std::string StatisticField() const override { return "days_played"; }
    std::string GetTaskText() const override { return {}; }
    std::string GetIcon() const override { return "achievements_stamina"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override {}
};

// The employees of the own park's teams whose contract still runs; 0 while a friend's park is shown.
class EmployeesInParkCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "EmployeesInParkCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "achievements_staff"; }
    std::string GetTooltip() const override { return {}; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
};

class FriendsHelpedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "FriendsHelpedCondition"; }
    std::string StatisticField() const override { return "friends_helped"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "help_icn_1"; }
    std::string GetTooltip() const override { return GetTaskText(); }
    std::string GetAdditionalIconText() const override { return {}; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

// The friends of the refreshed list that count: accepted ones, or also those the player invited.
class FriendCountCondition : public VOTaskCondition {
public:
    std::string GetTooltip() const override { return {}; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override { return 0; }
    virtual bool CountsInvited() const = 0;
};

class FriendsInListCondition : public FriendCountCondition {
public:
    std::string Type() const override { return "FriendsInListCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "achievements_friends"; }

protected:
    bool CountsInvited() const override { return false; }
};

class FriendsInvitedCondition : public FriendCountCondition {
public:
    std::string Type() const override { return "FriendsInvitedCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "icon_friends"; }

protected:
    bool CountsInvited() const override { return true; }
};

class GuildContestCardsDonatedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "GuildContestCardsDonatedCondition"; }
    std::string StatisticField() const override { return "guild_contest_cards_donated"; }
    std::string GetTaskText() const override { return Text("task_guild_contest_cards_donated_text"); }
    std::string GetIcon() const override { return "icon_guild_contest_colour"; }
    std::string GetTooltip() const override { return "tt_task_guild_contest_cards_donated_text"; }
    bool IsProductCondition() const override { return false; }
    // The contest window in a guild, else the guild applications window.
    void OnClick() override;
};

class GuildJoinedCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "GuildJoinedCondition"; }
    std::string GetTaskText() const override { return Text("task_guild_joined_text"); }
    std::string GetIcon() const override { return "icon_application_big"; }
    std::string GetTooltip() const override { return "tt_task_guild_joined_text"; }
    bool IsProductCondition() const override { return false; }
    // Nothing without a guild building; a wait notice while it is being built; else the
    // guild applications window.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;
};

// All sales ("_sold"), or the sales of the product that builds "item_id".
class ItemSoldCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("item_id", _itemId);
    }
    std::string Type() const override { return "ItemSoldCondition"; }
    // Empty while "item_id" names no catalogue product, so nothing counts.
    std::string StatisticField() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return Product() != nullptr; }
    // Focuses the first object of the item in the park shown, else opens the warehouse.
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    bool HasItem() const { return _itemId.has_value() && !_itemId->empty(); }
    const features::VOProduct* Product() const;

    std::optional<std::string> _itemId;
};

} // namespace mirelon::tasks
