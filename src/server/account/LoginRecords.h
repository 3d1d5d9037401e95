/*
 * Plain records exchanged at login: the client description and attribution data go out, the login
 * and validation replies come in. Visit passes each member by reference under its key, so one
 * function can serve a visitor that reads the record and one that fills it. The key texts are the
 * format shared with the other side: a member can be renamed freely, a key cannot. The optional
 * members keep a missing value apart from a zero or empty one.
 */
#pragma once

#include "kernel/values/DateUtils.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace mirelon::server {

// The client description sent with every login.
class PlayerInfos {
public:
    PlayerInfos() = default;
    // All six parameters are strings, so swapped arguments compile unnoticed; their order is that
    // of the members.
    PlayerInfos(std::string clientVersion, std::string language, std::string platform, std::string hardware,
                std::string clientOs, std::string clientStore)
        : _clientVersion(std::move(clientVersion)), _language(std::move(language)),
          _platform(std::move(platform)), _hardware(std::move(hardware)), _clientOs(std::move(clientOs)),
          _clientStore(std::move(clientStore)) {}

    template <class V> void Visit(V& v) {
        v("client_version", _clientVersion);
        v("language", _language);
        v("platform", _platform);
        v("hardware", _hardware);
        v("client_os", _clientOs);
        v("client_store", _clientStore);
    }

    // Language alone has a getter; the other values leave the record through Visit.
    const std::string& Language() const { return _language; }

private:
    std::string _clientVersion;
    std::string _language;
    std::string _platform;
    std::string _hardware;
    std::string _clientOs;
    std::string _clientStore;
};

// The reply of a login, device or portal.
class LoginActionResponse {
public:
    template <class V> void Visit(V& v) {
        // The key spelling is mixed, "Auth" beside "support_id", and has to stay as written.
        v("Auth", _auth);
        v("support_id", _supportId);
        v("server_time", _serverTime);
        v("loca", _preloadLocas);
    }

    std::int32_t Auth() const { return _auth; }
    void Auth(std::int32_t value) { _auth = value; }
    const std::string& SupportId() const { return _supportId; }
    const std::optional<kernel::UtcTime>& ServerTime() const { return _serverTime; }
    // Absent when the reply carried no "loca".
    const std::optional<std::map<std::string, std::string>>& PreloadLocas() const { return _preloadLocas; }

private:
    std::int32_t _auth = 0;
    std::string _supportId;
    // Empty until a reply supplies a time, so test it before use.
    std::optional<kernel::UtcTime> _serverTime;
    std::optional<std::map<std::string, std::string>> _preloadLocas;
};

// The reply of the portal's validation call.
class ValidatePortalLoginResponse {
public:
    template <class V> void Visit(V& v) {
        v("Result", _result);
        v("userName", _userName);
        v("userLevel", _userLevel);
        v("device", _deviceId);
    }

    std::int32_t Result() const { return _result; }
    void Result(std::int32_t value) { _result = value; }
    const std::string& UserName() const { return _userName; }
    void UserName(std::string value) { _userName = std::move(value); }
    const std::optional<std::int64_t>& UserLevel() const { return _userLevel; }
    void UserLevel(std::optional<std::int64_t> value) { _userLevel = value; }
    const std::string& DeviceId() const { return _deviceId; }

private:
    std::int32_t _result = 0;
    std::string _userName;
    // No value means that no level was given, which differs from level 0.
    std::optional<std::int64_t> _userLevel;
    std::string _deviceId;
};

// The attribution data sent with "adjustData".
class AdjustData {
public:
    AdjustData() = default;
    AdjustData(std::string campaign, std::string adId)
        : _campaign(std::move(campaign)), _adId(std::move(adId)) {}

    // There are no getters, so the values are taken out here.
    template <class V> void Visit(V& v) {
        v("Campaign", _campaign);
        v("AdId", _adId);
    }

private:
    std::string _campaign;
    std::string _adId;
};

} // namespace mirelon::server
