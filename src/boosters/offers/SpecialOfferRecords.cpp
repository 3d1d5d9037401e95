/*
 * Turns the server's JSON for special offers into typed records and holds small rules on them.
 * Templates are read strictly apart from their theme: ReadSpecialOfferTemplate throws on a broken
 * record, while ReadSpecialOffers logs and skips single bad entries so the rest of the list
 * survives. Field does the typed lookups for templates, and ParseSpecialOfferDeco supplies the
 * theme from which the background colour is derived. A missing end time or clock counts as zero
 * seconds left, and the sorting builds on that.
 */
#include "boosters/offers/SpecialOfferRecords.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/Reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace mirelon::boosters {

namespace {

// Indexed by the numeric value of SpecialOfferDeco, so the order has to follow the enum: entry 1
// is Forest_Steppe. The names are lower case because parsed text is lowered before it is compared.
constexpr std::array<const char*, 9> kDecoNames{"grass",  "forest_steppe", "sand",  "tropical", "fire",
                                                "forest", "ice",           "water", "other"};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Scales channels from 0..255 to 0..1 with full opacity; 102 becomes 0.4. Dividing as float
// matters, since integer division would turn every value below 255 into 0.
OfferColor Rgb(int r, int g, int b) {
    return OfferColor{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                      static_cast<float>(b) / 255.0f, 1.0f};
}

// Looks up an optional key: absent or null gives the fallback, and any other value has to fit T or
// it throws with the key's name. Whole numbers pass a range check first, so for an int32
// 2147483647 is accepted while 2147483648, -1 and 1.5 throw. bool counts as integral in C++ and is
// excluded, so it goes straight to the typed get.
template <class T> T Field(const nlohmann::json& record, const char* key, T fallback) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) {
        return fallback;
    }
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // A count beyond its width or below zero is as unreadable as text: it is never narrowed.
        const bool fits =
            it->is_number_unsigned()
                ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                : it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                      it->get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        if (!fits) {
            throw std::runtime_error(std::string("\"") + key + "\" is no count from 0 to " +
                                     std::to_string(std::numeric_limits<T>::max()));
        }
    }
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(std::string("\"") + key + "\" has the wrong type");
    }
}

} // namespace

std::optional<SpecialOfferDeco> ParseSpecialOfferDeco(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // A number too large for int64 turns negative here and fails the range test.
        const auto number = value.get<std::int64_t>();
        if (number >= 0 && number < static_cast<std::int64_t>(kDecoNames.size())) {
            return static_cast<SpecialOfferDeco>(number);
        }
        return std::nullopt;
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string name = Lower(value.get<std::string>());
    for (std::size_t i = 0; i < kDecoNames.size(); ++i) {
        if (name == kDecoNames[i]) {
            return static_cast<SpecialOfferDeco>(i);
        }
    }
    return std::nullopt;
}

std::string DecoName(SpecialOfferDeco deco) {
    const auto index = static_cast<std::size_t>(deco);
    return index < kDecoNames.size() ? kDecoNames[index] : "other";
}

OfferColor BackgroundColorOf(SpecialOfferDeco deco) {
    switch (deco) {
    case SpecialOfferDeco::Grass:
        return Rgb(168, 255, 57);
    case SpecialOfferDeco::Forest_Steppe:
        return Rgb(186, 182, 255);
    case SpecialOfferDeco::Sand:
        return Rgb(255, 230, 76);
    case SpecialOfferDeco::Tropical:
        return Rgb(74, 226, 122);
    case SpecialOfferDeco::Fire:
        return Rgb(255, 114, 102);
    case SpecialOfferDeco::Forest:
        return Rgb(67, 204, 138);
    case SpecialOfferDeco::Ice:
        return Rgb(54, 238, 255);
    case SpecialOfferDeco::Water:
        return Rgb(66, 162, 255);
    case SpecialOfferDeco::Other:
        return Rgb(255, 126, 189);
    }
    return Rgb(255, 255, 255);
}

VOSpecialOfferTemplate ReadSpecialOfferTemplate(const nlohmann::json& record) {
    if (!record.is_object()) {
        throw std::runtime_error("an offer template is no object");
    }
    VOSpecialOfferTemplate templ;
    // The id is read first because the later messages on rewards and price name it.
    templ.Id = Field<std::string>(record, "_id", "");
    if (templ.Id.empty()) {
        throw std::runtime_error("an offer template has no \"_id\"");
    }
    templ.Duration = Field<std::int32_t>(record, "duration", 0);
    if (const auto rewards = record.find("rewards"); rewards != record.end() && !rewards->is_null()) {
        if (!rewards->is_array()) {
            throw std::runtime_error("\"rewards\" of " + templ.Id + " is no list");
        }
        templ.Actions.assign(rewards->begin(), rewards->end());
    }
    // An offer whose price cannot be read is not sold, rather than sold for nothing.
    const auto price = record.find("price");
    if (price == record.end() || !price->is_object()) {
        throw std::runtime_error("\"price\" of " + templ.Id + " is no price");
    }
    try {
        platform::json::Read(*price, templ.BasePrice);
    } catch (const std::exception& e) {
        throw std::runtime_error("\"price\" of " + templ.Id + ": " + e.what());
    }
    templ.Unique = Field<bool>(record, "unique", false);
    templ.OriginalPrice = Field<std::int32_t>(record, "original_price", 0);
    if (const auto deco = record.find("deco"); deco != record.end()) {
        templ.Deco = ParseSpecialOfferDeco(*deco).value_or(SpecialOfferDeco::Other);
    }
    // Derived from Deco, so it has to come after the theme lookup; an absent or unknown theme
    // leaves Other and its colour.
    templ.BackgroundColor = BackgroundColorOf(templ.Deco);
    return templ;
}

std::int64_t VOSpecialOffer::RemainingSeconds(const kernel::DateUtils* clock) const {
    // Zero also stands for an unknown end or a missing clock, so callers cannot tell these from an
    // offer that has ended.
    if (!OfferExpirationTime || clock == nullptr) {
        return 0;
    }
    return OfferExpirationTime->GetRemainingSeconds(*clock);
}

SpecialOfferList ReadSpecialOffers(const nlohmann::json& list) {
    SpecialOfferList offers;
    if (!list.is_array()) {
        return offers;
    }
    std::set<std::string> seen;
    for (const nlohmann::json& entry : list) {
        // The tests run in this order because indexing a const object with an absent key is
        // undefined and get_ref needs a string.
        if (!entry.is_object() || !entry.contains("_id") || !entry["_id"].is_string() ||
            entry["_id"].get_ref<const std::string&>().empty()) {
            platform::EngineLog::Warning("[SpecialOffers] skipped an offer without an id: " +
                                         platform::LogExcerpt(entry.dump()));
            continue;
        }
        // The first entry with an id wins; insert reports false for a repeat. The id counts as
        // seen even if the entry's end time then proves unreadable.
        if (!seen.insert(entry["_id"].get<std::string>()).second) {
            platform::EngineLog::Warning("[SpecialOffers] skipped offer " +
                                         platform::LogExcerpt(entry["_id"].get<std::string>()) +
                                         ": its _id is listed before");
            continue;
        }
        auto offer = std::make_shared<VOSpecialOffer>();
        offer->Id = kernel::MongoId(entry["_id"].get<std::string>());
        try {
            if (const auto end = entry.find("offer_expiration_time"); end != entry.end()) {
                offer->OfferExpirationTime = kernel::EpochTime::FromJson(*end);
            }
        } catch (const std::exception& e) {
            platform::EngineLog::Warning("[SpecialOffers] offer " + offer->Id.ToString() +
                                         " has an unreadable end: " + e.what());
            offer->OfferExpirationTime.reset();
        }
        if (const auto isNew = entry.find("is_new"); isNew != entry.end() && isNew->is_boolean()) {
            offer->IsNew = isNew->get<bool>();
        }
        offers.push_back(std::move(offer));
    }
    return offers;
}

std::optional<SpecialOfferList> ReadNewSpecialOffers(const nlohmann::json& data) {
    if (!data.is_object()) {
        return std::nullopt;
    }
    const auto list = data.find("new_offers");
    // Null counts as absent. A present value that is no list still gives an empty
    // SpecialOfferList, so callers can tell "nothing sent" from "sent, but no offers".
    if (list == data.end() || list->is_null()) {
        return std::nullopt;
    }
    return ReadSpecialOffers(*list);
}

void SortInExpiryOrder(SpecialOfferList& offers, const kernel::DateUtils* clock) {
    // Both pointers are dereferenced, so the list may hold no null entry. Remaining times of 50,
    // 0, 20, 0 become 0, 0, 20, 50; without a clock all compare equal and the order stays.
    std::stable_sort(
        offers.begin(), offers.end(),
        [clock](const std::shared_ptr<VOSpecialOffer>& a, const std::shared_ptr<VOSpecialOffer>& b) {
            return a->RemainingSeconds(clock) < b->RemainingSeconds(clock);
        });
}

bool IsSafeUrlToken(std::string_view text) {
    // all_of is true for an empty range, hence the separate emptiness test. A dot, slash or
    // percent sign fails, so "../a" is refused.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

} // namespace mirelon::boosters
