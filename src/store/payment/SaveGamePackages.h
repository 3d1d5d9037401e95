#pragma once

#include "store/payment/PaymentItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::payment {

// What a save-game server answers for "api/payment/mobilepackages"; only the members the item
// list needs are kept.
struct SaveGameServerPackage {
    std::int32_t Base = 0;  // coins without bonus
    std::int32_t Bonus = 0; // coins with bonus
    std::int32_t BonusPremium = 0;
    std::string PackageName; // the store product id
    std::string Tier;
};

struct SaveGameServerResponse {
    std::vector<SaveGameServerPackage> Packages;
    bool Success = false;
    bool Maintenance = false;
    bool LockedByDevice = false;
};

// Members matched without regard to case; none (with the reason in error) for an unreadable body.
std::optional<SaveGameServerResponse> ReadSaveGameServerResponse(std::string_view body, std::string* error);

// One item per package in list order.
std::vector<PaymentItem> ItemsFromSaveGamePackages(const SaveGameServerResponse& response);

// The module's identity for a store back-end that wants one.
struct PaymentPayload {
    std::int32_t GameId = 0;
    std::string UserId;
    std::string Store;
};
std::string PaymentPayloadJson(const PaymentPayload& payload);

// An alternative store's credentials, as its JSON names them.
struct UDPData {
    std::string Key;            // "key"
    std::string UdpStore;       // "udpStore"
    std::string UdpClientId;    // "udpClientId"
    std::string CloudProjectId; // "CloudProjectId"
};

} // namespace corvane::payment
