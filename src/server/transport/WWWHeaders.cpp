/*
 * Builds a request header table in which AddField is the single way in, so the other adders also
 * replace an earlier value instead of adding a second one.
 */
#include "server/transport/WWWHeaders.h"

#include "platform/codec/Codec.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mirelon::server {
namespace {

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as below 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

void WWWHeaders::AddAuthorization(std::string_view userName, std::string_view password) {
    if (!IsAscii(userName) || !IsAscii(password)) {
        throw std::invalid_argument("Authorization: user name and password must be ASCII");
    }
    if (userName.find(':') != std::string_view::npos) {
        throw std::invalid_argument("Authorization: the user name must not contain ':'");
    }
    std::string pair;
    pair.reserve(userName.size() + 1 + password.size());
    // "user" and "pass" give "user:pass", sent as "Basic dXNlcjpwYXNz". A ':' in the password is
    // allowed, as the first one ends the name.
    pair.append(userName).append(":").append(password);
    AddField("Authorization", "Basic " + platform::codec::Base64Encode(pair));
}

void WWWHeaders::AddCookie(std::string cookie) {
    AddField("Cookie", std::move(cookie));
}

void WWWHeaders::AddField(std::string name, std::string value) {
    // The table is rebuilt without the old entry, so a replaced field moves to the end.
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
