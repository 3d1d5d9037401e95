#pragma once

#include <string>
#include <string_view>

namespace mirelon::kernel {

struct GameVersionUtilities {
    // The release of an app version text: its first two "."-separated fields ("2.14.3" gives
    // "2.14"). A text with fewer than two fields is its own release, so that save games of a
    // build with a plain version number still read and write.
    static std::string GetGameRelease(std::string_view versionText);
};

} // namespace mirelon::kernel
