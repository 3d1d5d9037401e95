#pragma once

#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// The sort direction of a search key, sent to the server as its value.
enum class GuildSearchButtonState : std::int32_t { Ascending = 1, Descending = -1, Off = 0 };

// The next state of a sort button: off, ascending, descending, off again.
GuildSearchButtonState NextSortState(GuildSearchButtonState state);

// The defaults of a fresh search window: everything shown, nothing sorted.
GuildSearchData DefaultGuildSearch(std::string languageCode);

// One "getGuildSuggestions" request as the window sends it.
struct GuildSuggestionRequest {
    GuildSearchData Search;
    std::int32_t StartIndex = 0;
    std::int32_t Count = 0;
};

// What the guild search window asks and collects: the search as its controls set it, the last one
// sent, and the results gathered page by page for it.
class GuildSearchSession {
public:
    GuildSearchSession(std::int32_t itemsPerPage, GuildSearchData current);

    GuildSearchData& Current() { return _current; }
    const GuildSearchData& Current() const { return _current; }
    const GuildSearchData& Last() const { return _last; }
    const std::vector<GuildSuggestionResult>& Collected() const { return _collected; }

    // A control changed the search: nothing when it equals the last one sent, else the collected
    // results go and the request starts from 0. Opening and paging (byControl false) always ask,
    // from the number collected. The first page asks one result more than a page.
    std::optional<GuildSuggestionRequest> Send(bool byControl);
    // The page after the collected results on its own: the request starts from the number
    // collected, which are dropped, so the answer replaces them.
    GuildSuggestionRequest NextPage();
    // Opening the window starts the collection afresh.
    void ClearCollected() { _collected.clear(); }
    // Appends an answer and gives the collected entries of that language, in arrival order.
    std::vector<GuildSuggestionResult> Receive(const std::vector<GuildSuggestionResult>& guilds,
                                               const std::string& languageCode);
    // After the list moved to that page: whether the page after it still has to be fetched.
    bool NeedsPageAfter(std::int32_t currentPageIndex) const;

private:
    // Asks from the number collected, one more than a page from 0; the search counts as sent.
    GuildSuggestionRequest FromCollected();

    std::int32_t _itemsPerPage;
    GuildSearchData _current;
    GuildSearchData _last;
    std::vector<GuildSuggestionResult> _collected;
};

} // namespace mirelon::social
