#pragma once

#include "social/guild/ranking/GuildRankRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// The pager's tests of the ranking popup, with p the current page index and n the page size.
// Next shows while the held list reaches at least one entry short of the current page's end.
bool RankingMayShowNext(std::size_t held, std::int32_t pageSize, std::int32_t pageIndex);
bool RankingMayShowPrevious(const std::vector<VOGuildRank>& held, std::int32_t pageIndex);

// The list position of the entry with that rank, -1 when none.
std::int32_t RankPosition(const std::vector<VOGuildRank>& held, std::int32_t rank);

// How a ranking row looks: a medal for ranks 1 to 3, else its number on alternating colours.
struct GuildRankRowLook {
    std::optional<std::string> Medal;
    std::array<float, 4> Background{};
};
GuildRankRowLook RankRowLook(std::int32_t rank);

} // namespace mirelon::social
