#pragma once

#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::boosters {

// The colour theme of an offer's popup and the name of its frame picture.
enum class SpecialOfferDeco : std::int32_t {
    Grass = 0,
    Forest_Steppe = 1,
    Sand = 2,
    Tropical = 3,
    Fire = 4,
    Forest = 5,
    Ice = 6,
    Water = 7,
    Other = 8
};

// A member name in any case or the member's number; nullopt for anything else.
std::optional<SpecialOfferDeco> ParseSpecialOfferDeco(const nlohmann::json& value);
// The lower-case member name ("forest_steppe").
std::string DecoName(SpecialOfferDeco deco);

struct OfferColor {
    float R = 1, G = 1, B = 1, A = 1;
    friend bool operator==(const OfferColor&, const OfferColor&) = default;
};
OfferColor BackgroundColorOf(SpecialOfferDeco deco);

// One offer kind as the server sells it: the rewards, the price paid and the undiscounted amount.
struct VOSpecialOfferTemplate {
    std::string Id;
    // Kept; the end time comes with each offer.
    std::int32_t Duration = 0;
    // The reward records, in server order.
    std::vector<nlohmann::json> Actions;
    server::VOPrice BasePrice;
    bool Unique = false;
    std::int32_t OriginalPrice = 0;
    SpecialOfferDeco Deco = SpecialOfferDeco::Other;
    OfferColor BackgroundColor;
};

// One template from the "getSpecialOffers" answer; throws std::runtime_error naming what is wrong.
VOSpecialOfferTemplate ReadSpecialOfferTemplate(const nlohmann::json& record);

// One active offer of the player; its id is its template's.
struct VOSpecialOffer {
    kernel::MongoId Id;
    std::optional<kernel::EpochTime> OfferExpirationTime;
    bool IsNew = false;
    // Set once its expiry was reported, so it is never reported twice.
    bool Expiring = false;

    // Seconds until the end, 0 once ended (and without an end).
    std::int64_t RemainingSeconds(const kernel::DateUtils* clock) const;
};

using SpecialOfferList = std::vector<std::shared_ptr<VOSpecialOffer>>;

// The offers of a list (the player record's "special_offers", a reply's "new_offers"); entries
// that cannot be read are skipped with a log line. Without an end time an offer is kept here with
// an empty end; callers that need one drop it.
SpecialOfferList ReadSpecialOffers(const nlohmann::json& list);

// "new_offers" of a command reply: nullopt when absent (or the data is no object).
std::optional<SpecialOfferList> ReadNewSpecialOffers(const nlohmann::json& data);

// Ascending by remaining seconds clamped at 0, stable: ended offers come first, in their order.
void SortInExpiryOrder(SpecialOfferList& offers, const kernel::DateUtils* clock);

// Letters, digits, '_' and '-' only, and not empty: safe to put into a URL path.
bool IsSafeUrlToken(std::string_view text);

} // namespace mirelon::boosters
