#pragma once

#include "kernel/messages/LoginMessages.h"
#include "kernel/messages/MessageBase.h"

#include <memory>
#include <utility>

namespace mirelon::server {

// A successful login is announced by kernel::UserLoggedInMessage (the scene root listens to it).
using kernel::UserLoggedInMessage;

class IUser;
class User;

// A player record arrived (at start and whenever it is requested again). Receivers may keep the
// record and change it; it stays alive while they hold it.
class UserDataReceivedMessage : public kernel::MessageBase {
public:
    UserDataReceivedMessage(kernel::SenderRef sender, std::shared_ptr<User> userData)
        : MessageBase(std::move(sender)), _userData(std::move(userData)) {}
    const std::shared_ptr<User>& UserData() const { return _userData; }

private:
    std::shared_ptr<User> _userData;
};

// Level or experience of the live record changed locally.
class UpdatedUserDataMessage : public kernel::MessageBase {
public:
    UpdatedUserDataMessage(kernel::SenderRef sender, IUser& user)
        : MessageBase(std::move(sender)), _user(&user) {}
    IUser& User() const { return *_user; }

private:
    IUser* _user;
};

// A device without an identity is about to make one.
class NewUserCreatedMessage : public kernel::MessageBase {
public:
    explicit NewUserCreatedMessage(kernel::SenderRef sender);
};

} // namespace mirelon::server
