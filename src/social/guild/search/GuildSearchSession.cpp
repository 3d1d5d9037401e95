/*
 * Turns the state of the search controls into paged requests and gathers the answers. The number
 * of results collected so far is the start index of the next request, so clearing the collection
 * is what restarts a search. Each request built also records its search as the last one sent,
 * which lets an unchanged control setting be skipped.
 */
#include "social/guild/search/GuildSearchSession.h"

#include <utility>

namespace mirelon::social {

GuildSearchButtonState NextSortState(GuildSearchButtonState state) {
    switch (state) {
    case GuildSearchButtonState::Off:
        return GuildSearchButtonState::Ascending;
    case GuildSearchButtonState::Ascending:
        return GuildSearchButtonState::Descending;
    case GuildSearchButtonState::Descending:
        break;
    }
    return GuildSearchButtonState::Off;
}

GuildSearchData DefaultGuildSearch(std::string languageCode) {
    GuildSearchData search;
    search.LanguageCode = std::move(languageCode);
    search.ShowFull = true;
    search.ShowNonSearching = true;
    return search;
}

GuildSearchSession::GuildSearchSession(std::int32_t itemsPerPage, GuildSearchData current)
    : _itemsPerPage(itemsPerPage), _current(std::move(current)) {}

std::optional<GuildSuggestionRequest> GuildSearchSession::Send(bool byControl) {
    if (byControl) {
        if (_current == _last) {
            return std::nullopt;
        }
        _collected.clear();
    }
    return FromCollected();
}

// The request is built before the clearing, since its start index is the number collected.
GuildSuggestionRequest GuildSearchSession::NextPage() {
    GuildSuggestionRequest request = FromCollected();
    _collected.clear();
    return request;
}

// With 10 per page the first request is start 0, count 11; once those 11 are in, the next is start
// 11, count 10.
GuildSuggestionRequest GuildSearchSession::FromCollected() {
    GuildSuggestionRequest request;
    request.Search = _current;
    request.StartIndex = static_cast<std::int32_t>(_collected.size());
    request.Count = _itemsPerPage + (request.StartIndex == 0 ? 1 : 0);
    _last = _current;
    return request;
}

// Results in other languages stay collected though they are not returned, because the start index
// counts everything received.
std::vector<GuildSuggestionResult>
GuildSearchSession::Receive(const std::vector<GuildSuggestionResult>& guilds,
                            const std::string& languageCode) {
    _collected.insert(_collected.end(), guilds.begin(), guilds.end());
    std::vector<GuildSuggestionResult> shown;
    for (const GuildSuggestionResult& guild : _collected) {
        if (guild.LanguageCode == languageCode) {
            shown.push_back(guild);
        }
    }
    return shown;
}

// With 10 per page, page index 0 needs 20 collected results and page index 1 needs 30; fewer means
// another fetch.
bool GuildSearchSession::NeedsPageAfter(std::int32_t currentPageIndex) const {
    return static_cast<std::int32_t>(_collected.size()) < _itemsPerPage * (currentPageIndex + 2);
}

} // namespace mirelon::social
