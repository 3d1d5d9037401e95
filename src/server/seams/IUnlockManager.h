/*
 * Gives each lockable feature a number and a text key, and declares the interface that queries and
 * changes its lock state. Code passes features around as enum values; the name table at the end
 * pairs each value with the string used where a feature is written as text. UnlockFeature and
 * LockFeature work as a pair: the unlock is applied locally first, and the lock undoes it when the
 * server refuses.
 */
#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::server {

// The features the guidance area locks and unlocks; a member's name is the feature's key in the
// player record, in commands and in the park templates' "Unlock".
enum class UnlockFeature : std::int32_t {
    // Each number is written out, so adding or moving a member leaves the values of the others
    // unchanged.
    advisorui = 0,
    xpinfo = 1,
    balanceui = 2,
    menubuttons = 3,
    warehouse = 4,
    visitors = 5,
    shop = 6,
    sell = 7,
    visitorinfo = 8,
    achievements = 9,
    friends = 10,
    trade = 11,
    booster = 12,
    specialoffers = 13,
    starterpack = 14,
    parkextensions = 15,
    crosspromo = 16,
    videoads = 17,
    bulldozer = 18,
    terrain = 19,
    pins = 20,
    photomode = 21,
    premiumaccount = 22,
    worldmap = 23,
    parkquarternary = 24,
    parkneogene = 25,
    parkpaleogene = 26,
    parkcretaceouslate = 27,
    parkcretaceousearly = 28,
    parkjurassic = 29,
    parktriassic = 30,
    parkpermian = 31,
    // With values 0 to 32 there are 33 features, one more than a 32-bit mask with a bit per
    // feature could hold.
    parkphanerozoic = 32,
};

// The guidance area's unlock manager.
class IUnlockManager {
public:
    virtual ~IUnlockManager() = default;
    // The enum is written server::UnlockFeature because the method UnlockFeature hides the plain
    // name inside this class.
    virtual bool IsFeatureUnlocked(server::UnlockFeature feature) const = 0;
    // True when the feature was locked until now.
    virtual bool UnlockFeature(server::UnlockFeature feature) = 0;
    // Takes back a local unlock the server refused.
    virtual void LockFeature(server::UnlockFeature feature) = 0;
};

} // namespace mirelon::server

namespace mirelon::platform::json {
template <> struct EnumNames<server::UnlockFeature> {
    using F = server::UnlockFeature;
    // Rows pair value and key explicitly, so F::worldmap (23) gives "worldmap" wherever its row
    // stands. The compiler does not notice a missing row: a new enum member needs one added here,
    // spelled exactly like the member.
    static constexpr EnumMember<F> Members[] = {
        {F::advisorui, "advisorui"},
        {F::xpinfo, "xpinfo"},
        {F::balanceui, "balanceui"},
        {F::menubuttons, "menubuttons"},
        {F::warehouse, "warehouse"},
        {F::visitors, "visitors"},
        {F::shop, "shop"},
        {F::sell, "sell"},
        {F::visitorinfo, "visitorinfo"},
        {F::achievements, "achievements"},
        {F::friends, "friends"},
        {F::trade, "trade"},
        {F::booster, "booster"},
        {F::specialoffers, "specialoffers"},
        {F::starterpack, "starterpack"},
        {F::parkextensions, "parkextensions"},
        {F::crosspromo, "crosspromo"},
        {F::videoads, "videoads"},
        {F::bulldozer, "bulldozer"},
        {F::terrain, "terrain"},
        {F::pins, "pins"},
        {F::photomode, "photomode"},
        {F::premiumaccount, "premiumaccount"},
        {F::worldmap, "worldmap"},
        {F::parkquarternary, "parkquarternary"},
        {F::parkneogene, "parkneogene"},
        {F::parkpaleogene, "parkpaleogene"},
        {F::parkcretaceouslate, "parkcretaceouslate"},
        {F::parkcretaceousearly, "parkcretaceousearly"},
        {F::parkjurassic, "parkjurassic"},
        {F::parktriassic, "parktriassic"},
        {F::parkpermian, "parkpermian"},
        {F::parkphanerozoic, "parkphanerozoic"},
    };
};
} // namespace mirelon::platform::json
