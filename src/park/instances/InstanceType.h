#pragma once

#include <cstdint>

namespace mirelon::park {

enum class InstanceType : std::int32_t {
    Own = 0,
    Friend = 1,
    Applicant = 2, // the park of a player who applied to the guild
    GuildMember = 3,
};

} // namespace mirelon::park
