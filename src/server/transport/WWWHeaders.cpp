#include "server/transport/WWWHeaders.h"

#include <utility>

namespace mirelon::server {

void WWWHeaders::AddField(std::string name, std::string value) {
    platform::HttpHeaders kept;
    for (const auto& entry : _headers.Entries()) {
        if (!platform::HttpHeaders::NamesEqual(entry.name, name)) {
            kept.Add(entry.name, entry.value);
        }
    }
    kept.Add(std::move(name), std::move(value));
    _headers = std::move(kept);
}

} // namespace mirelon::server
