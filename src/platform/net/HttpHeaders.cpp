/*
 * Stores headers in one vector and answers lookups by scanning it from the front with NamesEqual,
 * so insertion order decides which of several equal names Find returns.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>

namespace mirelon::platform {

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Sizes are compared first because std::equal reads as many characters of b as a has. Folding
    // covers A to Z only, whatever the locale.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view HttpHeaders::TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

void HttpHeaders::Add(std::string name, std::string value) {
    _entries.push_back(HttpHeader{std::move(name), std::move(value)});
}

const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const auto& entry : _entries) {
        if (NamesEqual(entry.name, name)) {
            // Points into the vector: a later Add or Clear can leave it dangling, while FindAll
            // hands out copies.
            return &entry.value;
        }
    }
    return nullptr;
}

std::vector<std::string> HttpHeaders::FindAll(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& entry : _entries) {
        if (NamesEqual(entry.name, name)) {
            values.push_back(entry.value);
        }
    }
    return values;
}

} // namespace mirelon::platform
