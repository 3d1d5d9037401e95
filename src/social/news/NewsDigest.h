#pragma once

#include "server/seams/IEmployeeManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

enum class NewsType : std::int32_t {
    None = 0,
    Lottery = 1,
    Breeding = 2,
    Employee = 3,
    Friends = 4,
    Dialog = 5,
    Collection = 6,
    Guild = 7
};

class NewsWindow;

// One page of the news digest.
struct VONews {
    NewsType Type = NewsType::None;
    // The window that built the page; its views call back into it.
    NewsWindow* Window = nullptr;
    server::EmployeeType EmployeeType = server::EmployeeType::Gardener;
    // Employee pages: the page is about teams instead of single employees.
    bool EmployeeTeam = false;
    // Guild pages: the applicant's name.
    std::string GuildApplicationSender;

    bool operator==(const VONews&) const = default;
};

// What the digest is built from, as the services answer it at one moment.
struct NewsSources {
    // The treasure-chest building stands in the own park.
    bool HasChestBuilding = false;
    std::int64_t SecondsToNextChest = 0;
    std::size_t FriendChests = 0;
    std::int64_t FriendPoints = 0;
    std::size_t ReceivedGifts = 0;
    std::size_t DoneBreedingSlots = 0;
    // The experience waiting per employee type, for singles (team false) and teams; none: 0.
    std::function<std::int32_t(server::EmployeeType, bool)> EmployeeXp;
    bool CollectionReady = false;
    bool GuildHasNews = false;
    std::vector<std::string> GuildApplicants;
};

// The digest in page order: the greeting; a ready chest (only with its building); friend chests
// and gifts; finished breeding; the six employee pairs, singles first per type; a ready
// collection; one page per guild application, only while the guild reports news.
std::vector<VONews> BuildNewsDigest(const NewsSources& sources);

std::string NewsTypeName(NewsType type);

} // namespace mirelon::social
