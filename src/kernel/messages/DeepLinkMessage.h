#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {

enum class DeepLinkType : std::int32_t { None = 0, RecruitFriend = 1, Item = 2, Booster = 3, Club = 4 };

// An accepted app link. The parameters come from outside the app: each consumer checks their
// form (length, characters) before it sends one to a server or uses it as a key.
class DeepLinkMessage : public MessageBase {
public:
    DeepLinkMessage(SenderRef sender, DeepLinkType linkType, std::vector<std::string> parameters)
        : MessageBase(std::move(sender)), LinkType(linkType), Parameters(std::move(parameters)) {}

    DeepLinkType LinkType;
    std::vector<std::string> Parameters;
};

} // namespace mirelon::kernel
