#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "server/wallet/Currency.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// A project the guild can collect for. Its action is the server's to apply; the client holds it.
class VOGuildDonationTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("min_level", MinLevel);
        v("reusable", Reusable);
        v("price", Price);
        v("currency", Currency);
        v("action", Action);
    }
    kernel::MongoId Id;
    std::int32_t MinLevel = 0;
    bool Reusable = false;
    std::int32_t Price = 0;
    server::Currency Currency = server::Currency::Default;
    std::optional<nlohmann::json> Action;
    bool operator==(const VOGuildDonationTemplate&) const = default;
};

// A project the guild has started.
class VOGuildDonation {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("template_id", TemplateId);
        v("donated", Donated);
        v("created", Created);
        v("redeemed", Redeemed);
    }
    kernel::MongoId Id;
    std::string TemplateId;
    std::int32_t Donated = 0;
    std::optional<kernel::EpochTime> Created;
    std::optional<kernel::EpochTime> Redeemed;
    bool operator==(const VOGuildDonation&) const = default;
};

// One line of a donation ranking: a member's total in one currency.
class GuildDonationRankingEntry {
public:
    template <class V> void Visit(V& v) {
        v("member_id", MemberId);
        v("Name", Name);
        v("Currency", Currency);
        v("Amount", Amount);
    }
    // The currency by member name in any letter case; none for a name that is no currency.
    std::optional<server::Currency> GetCurrency() const;

    std::string MemberId;
    std::string Name;
    std::string Currency;
    std::int32_t Amount = 0;
};

class DonationRankingForDonationResponse {
public:
    template <class V> void Visit(V& v) {
        v("Entries", Entries);
        v("donation_id", DonationId);
    }
    std::vector<GuildDonationRankingEntry> Entries;
    std::string DonationId;
};

// The donate popup's arithmetic for a project of price P holding D, the player's coins C and
// premium balance B, with F coins per premium unit: R = P - D is what is missing; premium goes first
// in whole units of trunc(F) coins, the rest in coins.
struct DonationPicker {
    std::int64_t Price = 0;
    std::int64_t Donated = 0;
    double Factor = 1.0;
    std::int64_t CoinBalance = 0;
    std::int64_t PremiumBalance = 0;

    std::int64_t Remaining() const;
    // The most premium that may go in with `coins` chosen.
    std::int64_t PremiumMaximum(std::int64_t coins) const;
    // The most coins that may go in with `premium` chosen.
    std::int64_t CoinMaximum(std::int64_t premium) const;
    // What the project receives, clamped to 0..Price.
    std::int64_t Total(std::int64_t coins, std::int64_t premium) const;
};

} // namespace mirelon::social
