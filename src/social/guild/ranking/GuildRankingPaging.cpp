/*
 * Holds the rules of the ranking pager and of the row looks as free functions without state, so
 * they depend on nothing but their arguments. The tests that take the held list expect it sorted
 * by rank.
 */
#include "social/guild/ranking/GuildRankingPaging.h"

namespace mirelon::social {

namespace {

// Scales channels from 0 to 255 to the range 0 to 1, with full opacity.
constexpr std::array<float, 4> Colour(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

constexpr std::array<float, 4> TEXT_COLOR_01 = Colour(255, 232, 190);
constexpr std::array<float, 4> TEXT_COLOR_02 = Colour(255, 245, 227);
constexpr std::array<float, 4> TEXT_COLOR_RANK1 = Colour(255, 216, 121);
constexpr std::array<float, 4> TEXT_COLOR_RANK2 = Colour(232, 232, 232);
constexpr std::array<float, 4> TEXT_COLOR_RANK3 = Colour(255, 200, 146);

} // namespace

// With 10 per page on page index 1, 19 held entries are enough and 18 are not. The sum is done in
// signed 64 bits, so a large page index does not overflow the product.
bool RankingMayShowNext(std::size_t held, std::int32_t pageSize, std::int32_t pageIndex) {
    return static_cast<std::int64_t>(held) >= static_cast<std::int64_t>(pageSize) * (pageIndex + 1) - 1;
}

bool RankingMayShowPrevious(const std::vector<VOGuildRank>& held, std::int32_t pageIndex) {
    return pageIndex > 0 || (pageIndex == 0 && !held.empty() && held.front().Rank != 1);
}

// Position and rank part ways when pages are missing: with ranks 1 to 10 and 41 to 50 held, rank
// 41 is at position 10.
std::int32_t RankPosition(const std::vector<VOGuildRank>& held, std::int32_t rank) {
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i].Rank == rank) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

GuildRankRowLook RankRowLook(std::int32_t rank) {
    switch (rank) {
    case 1:
        return {"icon_medal_first", TEXT_COLOR_RANK1};
    case 2:
        return {"icon_medal_second", TEXT_COLOR_RANK2};
    case 3:
        return {"icon_medal_third", TEXT_COLOR_RANK3};
    default:
        return {std::nullopt, rank % 2 == 0 ? TEXT_COLOR_01 : TEXT_COLOR_02};
    }
}

} // namespace mirelon::social
