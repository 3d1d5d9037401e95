#pragma once

#include <map>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;

struct CrossPromotionReply {
    int status = 200;
    std::string body;
};

// The maker's cross-promotion API over the fixture "crosspromo" ({"secret", "apps": [...]}):
//   "endpoint"                  {"endpoint": apiUrl}
//   "api" with "pure_game"      the app list
//   "api" mode=registerinstallbatch&batch={"Data":[...]}
//                               each installation back with "Status" true when its hash is the
//                               SHA-1 of UserId + GameId + TargetGameId + the secret, else false
//                               with its tries as sent. Confirmed installs are kept in
//                               documents["crosspromo_installs"].
CrossPromotionReply HandleCrossPromotionGet(RpcDispatcher& rpc, const std::string& path,
                                            const std::multimap<std::string, std::string>& query,
                                            const std::string& apiUrl);

} // namespace mirelon::localserver
