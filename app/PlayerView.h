#pragma once

#include <map>
#include <string>

namespace mirelon::kernel {
class ServiceManager;
}

namespace mirelon::app {

// The client's own view of the player, read from its services (not from the server): one leaf a
// path ("/balances/Default" -> "2500"), sorted by path, so that two views compare line by line
// and a plain diff names the field that differs. Services that are not there leave their part
// out; the view of a run that never loaded a player is nearly empty.
using PlayerViewLines = std::map<std::string, std::string>;

PlayerViewLines ReadPlayerView(kernel::ServiceManager& services);

// "path = value" lines. False, with the reason in error, when the file cannot be written.
bool WritePlayerView(const PlayerViewLines& view, const std::string& path, std::string* error);

} // namespace mirelon::app
