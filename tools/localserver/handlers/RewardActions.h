#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

class ParkStore;
struct ServerState;
struct Session;

// Books on the player record the reward actions a client executes when the server answers a task,
// achievement or trigger, so that the next start reads what the client showed: balances, XP,
// premium account XP, the park level ("zoo_level"), warehouse products (also baby, frozen and
// lottery animals and products), boosters, feature, park and collection unlocks, the finished
// tutorial and created tasks; with a park in the scope also extensions, needs made due, animals
// made young again and the premium quest's next time, with a guild its member places, sticker
// packs and the guild events started; with the park templates the feature a granted park's
// template unlocks. Actions whose effect is the client's alone (dialogues, cutscenes, camera moves) leave
// nothing to keep.
//
// `params` is the entry's "action_params" list, one record per action in the same order: the
// warehouse stack ("user_product_id") and booster ids ("booster_ids") the client made, which the
// server takes over so both sides name the same stack and boosters. Where a record names none (or
// names a stack of another product) the server picks the stack itself. `params` may be null.
void ApplyRewardActions(const nlohmann::json& actions, const nlohmann::json& params, nlohmann::json& record);

// What the park, task, quest and guild effects of a trigger's or task's actions need besides the
// player record: the account's park (extensions, enclosures' need times, animals), the task
// templates a created task is made from, the premium quest's cooldown, the player's guild and the
// server's time, the park templates ("parks" of the prototypes) and the guild event templates.
// Without a park or a guild those effects are not booked.
struct RewardScope {
    ParkStore* park = nullptr;
    const nlohmann::json* taskTemplates = nullptr;
    std::int64_t now = 0;
    std::int64_t premiumQuestCooldown = 0;
    nlohmann::json* guild = nullptr;
    const nlohmann::json* parkTemplates = nullptr;
    const nlohmann::json* guildEventTemplates = nullptr;
};
// The feature a park template names in "Unlock" joins the player's unlocked features, as the
// client unlocks it with the park; a template without one changes nothing.
void UnlockParkFeature(const nlohmann::json* parkTemplates, const std::string& templateId,
                       nlohmann::json& record);
// The guild's events that run at `now`, as the events list serves them to its members.
nlohmann::json RunningGuildEvents(const nlohmann::json& guild, std::int64_t now);
// The scope of the session's own park and guild, now.
RewardScope RewardScopeOf(ParkStore& park, Session& session, ServerState& state);
void ApplyRewardActions(const nlohmann::json& actions, const nlohmann::json& params, nlohmann::json& record,
                        const RewardScope& scope);

} // namespace mirelon::localserver
