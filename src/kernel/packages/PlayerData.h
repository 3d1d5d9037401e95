#pragma once

#include <string>
#include <utility>

namespace corvane::services::player {

// Marker of the small facts about the player that package services may provide.
struct IPlayerData {
    bool operator==(const IPlayerData&) const = default;
};

struct UserId : IPlayerData {
    UserId() = default;
    explicit UserId(std::string id) : Id(std::move(id)) {}
    std::string Id;
    bool operator==(const UserId&) const = default;
};

struct PaymentId : IPlayerData {
    PaymentId() = default;
    explicit PaymentId(std::string id) : Id(std::move(id)) {}
    std::string Id;
    bool operator==(const PaymentId&) const = default;
};

struct SupportId : IPlayerData {
    SupportId() = default;
    explicit SupportId(std::string id) : Id(std::move(id)) {}
    std::string Id;
    bool operator==(const SupportId&) const = default;
};

struct PlayerLevel : IPlayerData {
    PlayerLevel() = default;
    explicit PlayerLevel(int value) : Value(value) {}
    int Value = 0;
    bool operator==(const PlayerLevel&) const = default;
};

// The packages' own role record; distinct from the role enumeration of the player record.
struct UserRole : IPlayerData {
    UserRole() = default;
    explicit UserRole(int id) : Id(id) {}
    int Id = 0;
    bool operator==(const UserRole&) const = default;

    static UserRole Live() { return UserRole(0); }
    static UserRole Test() { return UserRole(1); }
    static UserRole Editor() { return UserRole(2); }
};

} // namespace corvane::services::player
