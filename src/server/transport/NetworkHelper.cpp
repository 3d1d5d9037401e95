#include "server/transport/NetworkHelper.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace mirelon::server {

NetworkHelper::~NetworkHelper() {
    for (const platform::HttpExchangeId id : _pending) {
        _http.Cancel(id);
    }
}

void NetworkHelper::IsUrlReachable(const std::string& url, std::function<void(bool)> answer) {
    // The id is only known once Head returns; the completion never runs before that (only from Poll).
    auto id = std::make_shared<platform::HttpExchangeId>(0);
    *id = _http.Head(url, {}, TimeoutSeconds,
                     [this, id, answer = std::move(answer)](const platform::HttpResponse& reply) {
                         std::erase(_pending, *id);
                         if (answer) {
                             answer(reply.Ok() && reply.status == 200);
                         }
                     });
    _pending.push_back(*id);
}

} // namespace mirelon::server
