/*
 * Works out how coins and premium can be split in a donation, each limit depending on the amount
 * chosen for the other, and parses a ranking entry's currency text.
 */
#include "social/guild/GuildDonationRecords.h"

#include "platform/json/EnumText.h"

#include <algorithm>
#include <cmath>

namespace mirelon::social {

std::optional<server::Currency> GuildDonationRankingEntry::GetCurrency() const {
    return platform::json::TryParseEnum<server::Currency>(Currency);
}

std::int64_t DonationPicker::Remaining() const {
    return std::max<std::int64_t>(0, Price - Donated);
}

std::int64_t DonationPicker::PremiumMaximum(std::int64_t coins) const {
    if (Factor <= 0.0) {
        return 0;
    }
    // Rounds down to whole units: price 100, donated 20, coins 30 and factor 20 leave 50 / 20 = 2.
    // An overfilled project goes negative and is clamped to 0.
    const auto room =
        static_cast<std::int64_t>(std::floor(static_cast<double>(Price - coins - Donated) / Factor));
    return std::clamp<std::int64_t>(std::min(PremiumBalance, room), 0, PremiumBalance);
}

std::int64_t DonationPicker::CoinMaximum(std::int64_t premium) const {
    const auto f = static_cast<std::int64_t>(std::trunc(Factor));
    // With 80 remaining, 2 premium and factor 20.5, the room is 80 - 2 * 20 = 40 coins.
    return std::clamp<std::int64_t>(std::min(CoinBalance, Remaining() - premium * f), 0, CoinBalance);
}

std::int64_t DonationPicker::Total(std::int64_t coins, std::int64_t premium) const {
    const auto f = static_cast<std::int64_t>(std::trunc(Factor));
    return std::clamp<std::int64_t>(coins + premium * f, 0, Price);
}

} // namespace mirelon::social
