#pragma once

#include <nlohmann/json.hpp>

namespace mirelon::localserver {

// Books on the player record the reward actions a client executes when the server answers a task,
// achievement or trigger, so that the next start reads what the client showed: balances, XP,
// premium account XP, the park level ("zoo_level"), warehouse products, boosters and feature
// unlocks. Actions whose effect is the client's alone (dialogues, cutscenes, camera moves) leave
// nothing to keep.
//
// `params` is the entry's "action_params" list, one record per action in the same order: the
// warehouse stack ("user_product_id") and booster ids ("booster_ids") the client made, which the
// server takes over so both sides name the same stack and boosters. Where a record names none (or
// names a stack of another product) the server picks the stack itself. `params` may be null.
void ApplyRewardActions(const nlohmann::json& actions, const nlohmann::json& params, nlohmann::json& record);

} // namespace mirelon::localserver
