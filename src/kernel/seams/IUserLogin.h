#pragma once

#include <string>

namespace mirelon::kernel {

// What the scene root needs of the user manager. The server layer's user manager implements it
// and makes it known with ServiceCatalog::AddSeam<IUserLogin, ...>().
class IUserLogin {
public:
    virtual ~IUserLogin() = default;
    // The device login; an empty identifier logs in with the hashed device identifier. A success
    // is announced by UserLoggedInMessage.
    virtual void Login(const std::string& customUniqueIdentifier) = 0;
    // Whether the news window should open after start-up.
    virtual bool CheckForNews() = 0;
    // The support page of the banned-account popup.
    virtual std::string GetSupportLink() const = 0;
    // The player's support id (from the player record), empty before the first record.
    virtual std::string SupportId() const = 0;
};

// The web-portal login: used instead of the device login when a portal login is stored.
class IPortalLogin {
public:
    virtual ~IPortalLogin() = default;
    virtual bool PortalLoginPossible() const = 0;
    // Logs in with the stored portal data; a success publishes the same UserLoggedInMessage.
    virtual void LoginWithStoredData() = 0;
};

} // namespace mirelon::kernel
