/*
 * Turns a save-game server's JSON reply into payment items and writes the payload JSON for a store
 * back-end. Reading is lenient about letter case and absent members but strict about types: a
 * wrong one discards the whole reply. The resulting response is then mapped one to one onto items.
 */
#include "store/payment/SaveGamePackages.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace corvane::payment {

namespace {

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values, which bytes above 127 can be.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Scans all members, since a keyed lookup would be case-sensitive. The pointer refers into the
// given JSON and is valid only as long as that lives.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (SameName(it.key(), name)) {
            return &it.value();
        }
    }
    return nullptr;
}

// A missing or null member leaves the target's default in place. A value of an unconvertible type,
// such as text for a number, throws and is caught in ReadSaveGameServerResponse.
template <class T> void Read(const nlohmann::json& object, std::string_view name, T& target) {
    if (const nlohmann::json* value = Member(object, name); value != nullptr && !value->is_null()) {
        target = value->get<T>();
    }
}

} // namespace

std::optional<SaveGameServerResponse> ReadSaveGameServerResponse(std::string_view body, std::string* error) {
    try {
        const nlohmann::json root = nlohmann::json::parse(body);
        if (!root.is_object()) {
            throw std::runtime_error("the reply is not an object");
        }
        SaveGameServerResponse response;
        Read(root, "Success", response.Success);
        Read(root, "Maintenance", response.Maintenance);
        Read(root, "LockedByDevice", response.LockedByDevice);
        // A reply without a package array is still a valid response, with an empty list.
        if (const nlohmann::json* packages = Member(root, "Packages");
            packages != nullptr && packages->is_array()) {
            // An entry that is a bare number or string throws on key access and so fails the whole
            // reply, not just that entry.
            for (const nlohmann::json& entry : *packages) {
                SaveGameServerPackage package;
                Read(entry, "Base", package.Base);
                Read(entry, "Bonus", package.Bonus);
                Read(entry, "BonusPremium", package.BonusPremium);
                Read(entry, "PackageName", package.PackageName);
                Read(entry, "Tier", package.Tier);
                response.Packages.push_back(std::move(package));
            }
        }
        return response;
    } catch (const std::exception& e) {
        // Written only on failure; a successful read leaves the caller's text untouched.
        if (error != nullptr) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

std::vector<PaymentItem> ItemsFromSaveGamePackages(const SaveGameServerResponse& response) {
    std::vector<PaymentItem> items;
    for (const SaveGameServerPackage& package : response.Packages) {
        PaymentItem item;
        item.Value = package.Base;
        item.BonusValue = package.Bonus;
        // Only zero or non-zero matters: 0 gives false, 25 gives true, and the number itself is
        // not passed on.
        item.IsBonusOffer = package.BonusPremium != 0;
        item.PackageId = package.PackageName;
        item.Tier = package.Tier;
        items.push_back(std::move(item));
    }
    return items;
}

// The library sorts object keys, so the text runs GameId, Store, UserId whatever the order here.
// Text that is not valid UTF-8 makes dump throw.
std::string PaymentPayloadJson(const PaymentPayload& payload) {
    return nlohmann::json{{"GameId", payload.GameId}, {"UserId", payload.UserId}, {"Store", payload.Store}}
        .dump();
}

} // namespace corvane::payment
