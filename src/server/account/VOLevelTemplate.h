#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

// A product granted on reaching a level.
class LevelUpProductContainer {
public:
    template <class V> void Visit(V& v) {
        v("product_id", _productId);
        v("Amount", _amount);
    }

    const std::string& ProductId() const { return _productId; }
    std::uint32_t Amount() const { return _amount; }

private:
    std::string _productId;
    std::uint32_t _amount = 0;
};

// One row of the level table ("getLevels").
class VOLevelTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("level", _level);
        v("needed_xp", _neededXP);
        v("granted_default", _grantedDefault);
        v("granted_premium", _grantedPremium);
        v("Products", _products);
        v("Actions", _actions);
    }

    const std::string& ID() const { return _id; }
    std::int32_t Level() const { return _level; }
    std::int64_t NeededXP() const { return _neededXP; }
    // Used only when the level has no actions.
    double GrantedDefault() const { return _grantedDefault; }
    std::int32_t GrantedPremium() const { return _grantedPremium; }
    const std::optional<std::vector<LevelUpProductContainer>>& Products() const { return _products; }
    // The level's reward actions as their JSON (read into actions by the task system); when present
    // and not empty they replace the three grants above.
    const std::optional<nlohmann::json>& Actions() const { return _actions; }
    bool HasActions() const { return _actions && _actions->is_array() && !_actions->empty(); }

private:
    std::string _id;
    std::int32_t _level = 0;
    std::int64_t _neededXP = 0;
    double _grantedDefault = 0;
    std::int32_t _grantedPremium = 0;
    std::optional<std::vector<LevelUpProductContainer>> _products;
    std::optional<nlohmann::json> _actions;
};

} // namespace mirelon::server
