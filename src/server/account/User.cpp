/*
 * Keeps two derived parts of the player record consistent: the gifts stay sorted by level after a
 * read or an assignment, and the flag for the highest level follows a level set from a template.
 */
#include "server/account/User.h"

#include "server/account/VOLevelTemplate.h"

#include <algorithm>
#include <string_view>

namespace mirelon::server {

namespace {

// A gift's level; gifts without one sort first.
double GiftLevel(const nlohmann::json& gift) {
    if (!gift.is_object()) {
        return 0;
    }
    for (const auto& [key, value] : gift.items()) {
        const std::string_view k(key);
        // The key matches "level" in any ASCII case, and the first match decides, even if its
        // value is no number and so counts as 0.
        if (k.size() == 5 && std::equal(k.begin(), k.end(), "level", [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
            })) {
            return value.is_number() ? value.get<double>() : 0;
        }
    }
    return 0;
}

void SortGifts(nlohmann::json& gifts) {
    if (!gifts.is_array()) {
        return;
    }
    // Stable, so gifts of the same level keep the order in which they came.
    std::stable_sort(gifts.begin(), gifts.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return GiftLevel(a) < GiftLevel(b);
    });
}

} // namespace

void User::AfterRead() {
    SortGifts(_gifts);
}

void User::Gifts(nlohmann::json value) {
    _gifts = std::move(value);
    SortGifts(_gifts);
}

void User::SetCurrentLevel(const VOLevelTemplate& levelTemplate) {
    _currentLevel = levelTemplate.Level();
    // With a maximum of 50, level 50 sets the flag and 49 clears it; without a known maximum it is
    // false.
    _maxLevelReached = _maxUserLevel.has_value() && _currentLevel >= *_maxUserLevel;
}

} // namespace mirelon::server
