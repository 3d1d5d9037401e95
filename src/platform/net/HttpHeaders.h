#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {

struct HttpHeader {
    std::string name;
    std::string value;
};

// Header entries in the order they were added or received. Names compare without regard to
// letter case; repeated names (several "Set-Cookie" lines) are all kept.
class HttpHeaders {
public:
    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<HttpHeader> entries) : _entries(entries) {}

    void Add(std::string name, std::string value);

    // The first entry of that name, or nullptr.
    const std::string* Find(std::string_view name) const;
    std::vector<std::string> FindAll(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    const std::vector<HttpHeader>& Entries() const { return _entries; }
    std::size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }

    static bool NamesEqual(std::string_view a, std::string_view b);
    // Strips spaces and tabs at both ends, as around the parts of a cookie header.
    static std::string_view TrimBlanks(std::string_view text);

private:
    std::vector<HttpHeader> _entries;
};

} // namespace mirelon::platform
