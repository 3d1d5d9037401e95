/*
 * Defines the guild data exchanged with the server. Each record has a Visit template that pairs
 * wire keys with fields, so a single list of pairs describes the record to whichever visitor is
 * passed in. An optional third argument is a rule for how that field is treated, such as falling
 * back alone or leaving out a single list item. Members and guilds also have read-only interfaces,
 * IGuildMember and IGuild, through which other code sees them without access to the setters.
 * VOGuild additionally cleans its lists in AfterRead, once its fields are filled.
 */
#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "platform/json/FieldRule.h"
#include "social/guild/GuildDonationRecords.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::social {

// The server's guild records. Fields without a declared key on the server are matched by their
// property name, which the readers do in any letter case ("Role", "Result", "Id").

enum class GuildMemberRole : std::int32_t { Member = 0, CoLead = 1, Lead = 2 };

// The member name ("Member", "CoLead", "Lead"); any other value reads as "Member".
std::string_view GuildMemberRoleName(GuildMemberRole role);
// The member of that name in any letter case, or none.
std::optional<GuildMemberRole> ParseGuildMemberRole(std::string_view name);

// Roles travel by member name, unlike the other enumerations, which go as lower-case names.
struct GuildMemberRoleByName {
    // Throws platform::json::JsonError for a value that names no role.
    void Read(const nlohmann::json& j, GuildMemberRole& out) const;
    // Gives the exact spelling of the table; an enum value outside the three is written as
    // "Member".
    void Write(nlohmann::json& j, const GuildMemberRole& in) const;
};

// The lookups treat Member as the default case, so a value outside the enum gets the member
// images, in step with the name lookup.
struct GuildMemberRoleExtensions {
    static constexpr const char* ICON_MEMBER = "guild_members_member";
    // The image names use other words than the roles: minister stands for CoLead and president for
    // Lead.
    static constexpr const char* ICON_COLEAD = "guild_members_minister";
    static constexpr const char* ICON_LEAD = "guild_members_president";
    static constexpr const char* BG_MEMBER = "guild_members_frame_member";
    static constexpr const char* BG_COLEAD = "guild_members_frame_minister";
    static constexpr const char* BG_LEAD = "guild_members_frame_president";
    static std::string GetIconName(GuildMemberRole role);
    static std::string GetBackgroundImageName(GuildMemberRole role);
};

// The view of a member for code that must not change it. The references it returns belong to the
// record and end with it.
class IGuildMember {
public:
    // Virtual so that a record deleted through this interface is destroyed completely.
    virtual ~IGuildMember() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual const kernel::MongoId& UserId() const = 0;
    virtual const kernel::MongoId& GuildId() const = 0;
    virtual GuildMemberRole Role() const = 0;
    virtual const std::string& Username() const = 0;
    virtual const std::string& AvatarId() const = 0;
    virtual std::int32_t Level() const = 0;
    virtual std::int32_t UserLevel() const = 0;
    virtual std::int64_t XP() const = 0;
    // None when no creation time is known; test it before use.
    virtual const std::optional<kernel::EpochTime>& Created() const = 0;
};

// The stored form of a member, held by value in VOGuild's list. Setters share the getter's name
// and differ by taking an argument, so Level() reads and Level(3) writes.
class VOGuildMember : public IGuildMember {
public:
    // The ids and the role are the member; the rest falls back alone.
    template <class V> void Visit(V& v) {
        using platform::json::NotNegativeOrDefault;
        using platform::json::OrDefault;
        v("_id", _id);
        v("user_id", _userId);
        v("user_name", _username, OrDefault);
        v("guild_id", _guildId);
        // The role rule throws for a value that names no role, so an unknown role is not quietly
        // read as Member. The field's initial value does not hide such an error.
        v("Role", _role, GuildMemberRoleByName{});
        v("avatar_id", _avatarId, OrDefault);
        // Three separate numbers: the level and XP under the "current_" keys, and "user_level"
        // beside them. They are stored as read; nothing here derives the level from the XP.
        v("current_level", _level, NotNegativeOrDefault);
        v("user_level", _userLevel, NotNegativeOrDefault);
        v("current_xp", _xp, NotNegativeOrDefault);
        v("created", _created, OrDefault);
    }

    // An id of the member record, distinct from UserId. GuildMemberManager has a lookup for each,
    // so passing one where the other is expected finds the wrong record or none.
    const kernel::MongoId& Id() const override { return _id; }
    void Id(kernel::MongoId value) { _id = std::move(value); }
    const kernel::MongoId& UserId() const override { return _userId; }
    void UserId(kernel::MongoId value) { _userId = std::move(value); }
    const kernel::MongoId& GuildId() const override { return _guildId; }
    void GuildId(kernel::MongoId value) { _guildId = std::move(value); }
    GuildMemberRole Role() const override { return _role; }
    void Role(GuildMemberRole value) { _role = value; }
    const std::string& Username() const override { return _username; }
    void Username(std::string value) { _username = std::move(value); }
    // Has no setter, like UserLevel, XP and Created: Visit alone fills these four.
    const std::string& AvatarId() const override { return _avatarId; }
    std::int32_t Level() const override { return _level; }
    void Level(std::int32_t value) { _level = value; }
    std::int32_t UserLevel() const override { return _userLevel; }
    std::int64_t XP() const override { return _xp; }
    const std::optional<kernel::EpochTime>& Created() const override { return _created; }

private:
    kernel::MongoId _id;
    kernel::MongoId _userId;
    std::string _username;
    kernel::MongoId _guildId;
    // The initial values are what a record built in code has until its setters run: an ordinary
    // member with levels and XP at zero.
    GuildMemberRole _role = GuildMemberRole::Member;
    std::string _avatarId;
    std::int32_t _level = 0;
    std::int32_t _userLevel = 0;
    // Wider than the levels, and the same width as NeededXp in the level templates, so the two
    // compare without narrowing.
    std::int64_t _xp = 0;
    std::optional<kernel::EpochTime> _created;
};

// The read-only view of a guild; GuildCreatedMessage hands a new guild out in this form. Members
// gives pointers rather than records, so a caller has to keep the guild alive while it uses them.
class IGuild {
public:
    virtual ~IGuild() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual const std::string& Name() const = 0;
    virtual std::int32_t MaxMembers() const = 0;
    virtual const std::string& LanguageCode() const = 0;
    virtual std::int32_t CurrentLevel() const = 0;
    virtual std::int64_t CurrentXp() const = 0;
    virtual std::int32_t ParticipatedContests() const = 0;
    virtual const std::string& Description() const = 0;
    // The members in list order.
    virtual std::vector<const IGuildMember*> Members() const = 0;
    virtual const std::vector<std::string>& UnlockedStickers() const = 0;
    virtual const std::vector<std::string>& UnlockedEmblems() const = 0;
    virtual bool Searching() const = 0;
};

// The stored guild, which owns its members by value. GuildMemberManager holds it through a
// shared_ptr, so changes made through one holder are seen by the others.
class VOGuild : public IGuild {
public:
    // The id is the guild; the rest falls back alone, a bad member leaving only itself out.
    template <class V> void Visit(V& v) {
        using platform::json::EachItemOrLeftOut;
        using platform::json::NotNegativeOrDefault;
        using platform::json::OrDefault;
        v("_id", _id);
        v("name", _name, platform::json::NotNullOrDefault);
        v("description", _description, OrDefault);
        v("max_members", _maxMembers, NotNegativeOrDefault);
        v("language_code", _languageCode, OrDefault);
        // Because a bad item is dropped alone, this list can be shorter than the one sent, and an
        // index into it need not match the server's position.
        v("guild_members", _guildMembers, EachItemOrLeftOut);
        v("current_level", _currentLevel, NotNegativeOrDefault);
        v("current_xp", _currentXp, NotNegativeOrDefault);
        v("participated_contests", _participatedContests, NotNegativeOrDefault);
        // The item rule and AfterRead work in turn here: the first drops entries that cannot be
        // read, the second drops names that were read but are empty.
        v("unlocked_stickers", _unlockedStickers, EachItemOrLeftOut);
        v("unlocked_emblems", _unlockedEmblems, EachItemOrLeftOut);
        v("searching", _searching, OrDefault);
    }
    // A member listed twice is kept once: the first.
    void AfterRead();

    const kernel::MongoId& Id() const override { return _id; }
    void Id(kernel::MongoId value) { _id = std::move(value); }
    const std::string& Name() const override { return _name; }
    void Name(std::string value) { _name = std::move(value); }
    std::int32_t MaxMembers() const override { return _maxMembers; }
    void MaxMembers(std::int32_t value) { _maxMembers = value; }
    const std::string& LanguageCode() const override { return _languageCode; }
    void LanguageCode(std::string value) { _languageCode = std::move(value); }
    std::int32_t CurrentLevel() const override { return _currentLevel; }
    void CurrentLevel(std::int32_t value) { _currentLevel = value; }
    std::int64_t CurrentXp() const override { return _currentXp; }
    std::int32_t ParticipatedContests() const override { return _participatedContests; }
    const std::string& Description() const override { return _description; }
    void Description(std::string value) { _description = std::move(value); }
    // Builds a new vector on each call, so a loop should take it once rather than call it for
    // every index.
    std::vector<const IGuildMember*> Members() const override;
    // Direct access to the list for changes. Adding or erasing may move the records, which breaks
    // pointers taken from Members, and erasing shifts the indexes behind the gap.
    // GuildMemberManager keeps the player's own place as such an index. Members added this way are
    // not checked for duplicates, since that happens in AfterRead.
    std::vector<VOGuildMember>& GuildMembers() { return _guildMembers; }
    const std::vector<VOGuildMember>& GuildMembers() const { return _guildMembers; }
    const std::vector<std::string>& UnlockedStickers() const override { return _unlockedStickers; }
    // Replaces the whole list and does not filter it; empty names are removed in AfterRead alone.
    void UnlockedStickers(std::vector<std::string> value) { _unlockedStickers = std::move(value); }
    const std::vector<std::string>& UnlockedEmblems() const override { return _unlockedEmblems; }
    void UnlockedEmblems(std::vector<std::string> value) { _unlockedEmblems = std::move(value); }
    bool Searching() const override { return _searching; }
    void Searching(bool value) { _searching = value; }

private:
    kernel::MongoId _id;
    std::string _name;
    std::string _description;
    // Zero here can mean that no usable limit was read, so it is not proof of a guild with no
    // places.
    std::int32_t _maxMembers = 0;
    std::string _languageCode;
    std::vector<VOGuildMember> _guildMembers;
    std::int32_t _currentLevel = 0;
    std::int64_t _currentXp = 0;
    std::int32_t _participatedContests = 0;
    std::vector<std::string> _unlockedStickers;
    std::vector<std::string> _unlockedEmblems;
    bool _searching = false;
};

// The "guild_news" block of the park simulation reply: the server time of the last change of each
// kind. Its presence means the player is in a guild.
class GetGuildNewsResponse {
public:
    // The fields keep the wire spelling, so key and field name are the same in every pair. No rule
    // is given for any of them.
    template <class V> void Visit(V& v) {
        v("current_guild_id", current_guild_id);
        v("last_donations_update", last_donations_update);
        v("last_notifications_update", last_notifications_update);
        v("last_pinned_notifications_update", last_pinned_notifications_update);
        v("last_emblem_update", last_emblem_update);
        v("last_all_contest_update", last_all_contest_update);
        v("last_guild_contest_update", last_guild_contest_update);
        v("last_invite_update", last_invite_update);
        v("last_member_update", last_member_update);
        v("last_contest_rewards_update", last_contest_rewards_update);
    }

    kernel::MongoId current_guild_id;
    // Each time stands alone and can be none while others are set, so one missing time says
    // nothing about the other kinds. Test the one you need before comparing it.
    std::optional<kernel::EpochTime> last_donations_update;
    std::optional<kernel::EpochTime> last_notifications_update;
    // Pinned notifications have a time of their own beside last_notifications_update, so the two
    // lists can be checked for changes separately.
    std::optional<kernel::EpochTime> last_pinned_notifications_update;
    std::optional<kernel::EpochTime> last_emblem_update;
    // Contest changes come under two times, this one and last_guild_contest_update; a reader has
    // to pick the one for the data it holds.
    std::optional<kernel::EpochTime> last_all_contest_update;
    std::optional<kernel::EpochTime> last_guild_contest_update;
    std::optional<kernel::EpochTime> last_invite_update;
    std::optional<kernel::EpochTime> last_member_update;
    std::optional<kernel::EpochTime> last_contest_rewards_update;
};

// Guild levels and member levels share this shape.
class VOGuildLevelTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("level", _level);
        v("needed_xp", _neededXp);
    }
    // Has no setter, unlike the level and the XP, so a template built in code keeps its initial
    // id.
    const kernel::MongoId& Id() const { return _id; }
    std::int32_t Level() const { return _level; }
    void Level(std::int32_t value) { _level = value; }
    // The class does not say whether the XP is a running total or a step from the level before,
    // and it does not check that it grows with the level.
    std::int64_t NeededXp() const { return _neededXp; }
    void NeededXp(std::int64_t value) { _neededXp = value; }

private:
    kernel::MongoId _id;
    std::int32_t _level = 0;
    std::int64_t _neededXp = 0;
};
using VOGuildMemberLevelTemplate = VOGuildLevelTemplate;

// One band of ranks and what it yields. The record does not check that MinRank is at most MaxRank
// or that bands do not overlap.
class GuildContestRewardInfo {
public:
    template <class V> void Visit(V& v) {
        v("min_rank", MinRank);
        v("max_rank", MaxRank);
        v("xp", GuildXp);
        v("parts_percent", PartsPercent);
    }
    std::int32_t MinRank = 0;
    std::int32_t MaxRank = 0;
    std::int32_t GuildXp = 0;
    std::int32_t PartsPercent = 0;
    // Compares all four fields, and a field added later joins the comparison by itself.
    bool operator==(const GuildContestRewardInfo&) const = default;
};

class VOGuildContestTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("rewards", RewardInfos);
    }
    kernel::MongoId Id;
    // Kept in the order read; nothing here sorts the bands by rank.
    std::vector<GuildContestRewardInfo> RewardInfos;
};

// The answer of "getGuildTemplates". The sticker templates stay as the server sent them until the
// chat reads them.
class GetGuildTemplatesResponse {
public:
    // These lists carry no item rule, unlike the members of VOGuild, where a bad item is left out
    // alone.
    template <class V> void Visit(V& v) {
        v("donation_templates", DonationTemplates);
        v("contest_templates", ContestTemplates);
        v("sticker_templates", StickerTemplates);
        v("level_templates", LevelTemplates);
        v("member_level_templates", MemberLevelTemplates);
    }
    std::vector<VOGuildDonationTemplate> DonationTemplates;
    std::vector<VOGuildContestTemplate> ContestTemplates;
    // Raw JSON, so the reader has to check the type and presence of each field itself.
    std::vector<nlohmann::json> StickerTemplates;
    std::vector<VOGuildLevelTemplate> LevelTemplates;
    // The same type as LevelTemplates, since the member name is just an alias: the compiler will
    // not notice if the two lists are swapped, and functions cannot be overloaded on them.
    std::vector<VOGuildMemberLevelTemplate> MemberLevelTemplates;
};

class ChangeMemberRoleResponse {
public:
    template <class V> void Visit(V& v) {
        v("Role", Role, GuildMemberRoleByName{});
        v("member_id", MemberId);
    }
    // Starts as Member, so an unfilled response looks like a change to Member; read it after the
    // answer was parsed.
    GuildMemberRole Role = GuildMemberRole::Member;
    kernel::MongoId MemberId;
};

class GuildDonationResult {
public:
    template <class V> void Visit(V& v) {
        v("Result", Result);
        v("donation_id", DonationId);
    }
    // Kept as text instead of an enum, so a word this client does not know survives and can be
    // logged or passed on.
    std::string Result;
    std::string DonationId;
};

class GuildInviteResult {
public:
    template <class V> void Visit(V& v) {
        v("Result", Result);
        v("Id", Id);
        v("from_guild", SentByGuild);
    }
    std::string Result;
    kernel::MongoId Id;
    // False is also the starting value, so it cannot show that the key was present.
    bool SentByGuild = false;
};

// Outcomes as text constants. Compare them with a std::string such as Result; comparing two of
// these pointers with == would compare addresses, not letters.
struct GuildInviteResultState {
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* INVALID_IN_GUILD = "in_guild";
    static constexpr const char* INVALID_GUILD_NOT_FOUND = "guild_not_found";
    static constexpr const char* INVALID_GUILD_MAX_MEMBERS = "guild_max_members";
};

// Separate from the invite outcomes although both have "success". Code that handles these needs a
// branch for other words too, because the result field is plain text.
struct GuildDonationResultState {
    static constexpr const char* INSUFFICIENT_PERMISSIONS = "insufficient_permissions";
    static constexpr const char* NO_MEMBER = "no_member";
    static constexpr const char* DONATION_ALREADY_STARTED = "already_started";
    static constexpr const char* DONATION_ALREADY_USED = "already_used";
    static constexpr const char* DONATION_ALREADY_REDEEMED = "already_redeemed";
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* FAILED = "failed";
};

// One row of the guild search; the info popup's record adds the description and the lead's name.
class GuildSuggestionResult {
public:
    template <class V> void Visit(V& v) {
        using platform::json::NotNegativeOrDefault;
        using platform::json::OrDefault;
        // The one field without a fallback rule: a row has to have an id, while a missing name or
        // count does not cost the row.
        v("_id", Id);
        v("name", Name, OrDefault);
        v("max_members", MaxMembers, NotNegativeOrDefault);
        v("current_members", CurrentMembers, NotNegativeOrDefault);
        v("language_code", LanguageCode, OrDefault);
        v("created", CreatedTime, OrDefault);
        v("current_level", CurrentLevel, NotNegativeOrDefault);
        v("searching", Searching, OrDefault);
    }
    kernel::MongoId Id;
    std::string Name;
    std::int32_t MaxMembers = 0;
    // A number from the server, not a count of loaded members; nothing here keeps it at or below
    // MaxMembers.
    std::int32_t CurrentMembers = 0;
    std::string LanguageCode;
    std::optional<kernel::EpochTime> CreatedTime;
    std::int32_t CurrentLevel = 0;
    bool Searching = false;
};

// Visit here hides the base's instead of overriding it, as a template cannot be virtual. Through a
// GuildSuggestionResult reference the base version runs, and the description and lead name are not
// visited.
class GuildInfoResult : public GuildSuggestionResult {
public:
    template <class V> void Visit(V& v) {
        // Without this call the id, name and the other inherited fields would stay at their
        // initial values.
        GuildSuggestionResult::Visit(v);
        v("description", Description, platform::json::OrDefault);
        v("lead_name", LeadName, platform::json::OrDefault);
    }
    std::string Description;
    std::string LeadName;
};

// One line of a contest ranking. It carries the guild's name as well as its id, so a row can be
// shown without looking the guild up.
class VOGuildScore {
public:
    template <class V> void Visit(V& v) {
        v("guild_id", GuildId);
        v("guild_name", Guildname);
        v("score", Score);
        v("rank", Rank);
    }
    kernel::MongoId GuildId;
    std::string Guildname;
    std::int32_t Score = 0;
    // Stored as sent, not worked out from the score or from the position in the list.
    std::int32_t Rank = 0;
    // Includes score and rank, so two rows for the same guild differ once either changes. To find
    // a guild in a list, compare GuildId instead.
    bool operator==(const VOGuildScore&) const = default;
};

// Matches the payload of GuildContestRankingReceivedMessage, which copies the id and the end time
// but borrows the rankings, so this list or the one it is moved into has to live on.
class GuildScoreResponse {
public:
    template <class V> void Visit(V& v) {
        v("contest_id", ContestId);
        v("valid_until", ValidUntil);
        v("rankings", Rankings);
    }
    // Text here, but a MongoId in VOGuildContestReward, so matching the two needs a conversion
    // first, for instance with ToString.
    std::string ContestId;
    std::optional<kernel::EpochTime> ValidUntil;
    std::vector<VOGuildScore> Rankings;
};

// A contest reward the player has won; the reward action stays raw until the contest feature reads it.
class VOGuildContestReward {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("contest_id", ContestId);
        v("template_id", TemplateId);
        v("user_id", UserId);
        v("product_id", ProductId);
        v("redeemed", Redeemed);
        v("rank", Rank);
        v("created", Created);
        v("reward", RewardAction);
    }
    kernel::MongoId Id;
    kernel::MongoId ContestId;
    kernel::MongoId TemplateId;
    kernel::MongoId UserId;
    std::string ProductId;
    bool Redeemed = false;
    std::int32_t Rank = 0;
    std::optional<kernel::EpochTime> Created;
    // None when no reward action was read. When present, its shape is unchecked, so the reader has
    // to validate it before granting anything.
    std::optional<nlohmann::json> RewardAction;
};

} // namespace mirelon::social
