/*
 * Defines the account kinds and roles with fixed numbers, and pairs each with its text for the
 * JSON layer. The enums and the two name tables must be kept in step by hand.
 */
#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::server {

// The kind of account.
enum class UserType : std::int32_t { Default = 0, Portal = 1, Special = 2 };

// The account's role on the server; testers and admins may cheat.
enum class UserRole : std::int32_t {
    User = 0,
    Tester = 1,
    Admin = 2,
    Deleted = 3,
    Editor = 4,
    Banned_Role = 5,
    Banned_By_Multi = 6,
    Banned_By_Cheat = 7,
    Banned_By_Insult = 8,
    Banned_By_Payment = 9,
};

} // namespace mirelon::server

// Stands outside mirelon::server because a specialization must be declared in a namespace
// enclosing its template.
template <> struct mirelon::platform::json::EnumNames<mirelon::server::UserType> {
    using E = mirelon::server::UserType;
    static constexpr EnumMember<E> Members[] = {
        {E::Default, "Default"}, {E::Portal, "Portal"}, {E::Special, "Special"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::server::UserRole> {
    using E = mirelon::server::UserRole;
    // The ten entries cover values 0 to 9; a new role needs its own entry here.
    static constexpr EnumMember<E> Members[] = {
        {E::User, "User"},
        {E::Tester, "Tester"},
        {E::Admin, "Admin"},
        {E::Deleted, "Deleted"},
        {E::Editor, "Editor"},
        {E::Banned_Role, "Banned_Role"},
        {E::Banned_By_Multi, "Banned_By_Multi"},
        {E::Banned_By_Cheat, "Banned_By_Cheat"},
        {E::Banned_By_Insult, "Banned_By_Insult"},
        {E::Banned_By_Payment, "Banned_By_Payment"},
    };
};
