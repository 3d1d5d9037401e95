#pragma once

#include <string>
#include <string_view>

namespace corvane::helper {

struct AppStoreObject {
    std::string Name;
    std::string Url;
    std::string Scheme;
};

// Which operating system and app store the game runs on, as the cross-promotion server expects.
class OsAndStoreHelper {
public:
    enum class Platform { IPhone, Android, Other };

    // "ios", "android", or "windows" for every other platform.
    static std::string OS(Platform platform);
    // The amazon entry when the model text contains "Amazon" (case-sensitive), else google.
    static AppStoreObject AppStore(std::string_view deviceModel);

    static AppStoreObject Amazon();
    static AppStoreObject Apple();
    static AppStoreObject Google();
    static AppStoreObject Steam();
};

} // namespace corvane::helper
