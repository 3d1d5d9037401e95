#pragma once

#include "kernel/values/MongoId.h"
#include "server/wallet/VOPrice.h"

namespace mirelon::server {

// A named price the server defines ("finish_upgrade_base", "complete_friend_jobs", ...).
class VOBuyOption {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("price", _price);
    }

    const kernel::MongoId& Id() const { return _id; }
    const VOPrice& Price() const { return _price; }

private:
    kernel::MongoId _id;
    VOPrice _price;
};

} // namespace mirelon::server
