#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The achievements' server side. "achievements"/"getAchievements" (no parameter) answers the
// fixture "achievements". The command "finishUserAchievement" finishes only the open level of a
// known achievement (the one after the last of the record's "achievement_progress"), whose id must
// end in the sent "level"; it books the level's XP and currencies and appends
// {"level": <index text>, "time": <Unix seconds>} to the record.
void RegisterAchievementHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
