#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

// A promotion (referral) reward defined by the server. The grants stay action records of the task
// area ("type" chosen), built into actions where they are shown or granted.
class VOPromoRewardTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("granted_balance", _grantedBalance);
        v("granted_products", _grantedProducts);
    }

    const std::string& Id() const { return _id; }
    const std::vector<nlohmann::json>& GrantedBalance() const { return _grantedBalance; }
    const std::vector<nlohmann::json>& GrantedProducts() const { return _grantedProducts; }

private:
    std::string _id;
    std::vector<nlohmann::json> _grantedBalance;
    std::vector<nlohmann::json> _grantedProducts;
};

} // namespace mirelon::server
