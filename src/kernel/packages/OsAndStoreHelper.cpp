#include "kernel/packages/OsAndStoreHelper.h"

namespace corvane::helper {

std::string OsAndStoreHelper::OS(Platform platform) {
    switch (platform) {
    case Platform::IPhone:
        return "ios";
    case Platform::Android:
        return "android";
    case Platform::Other:
        break;
    }
    return "windows";
}

AppStoreObject OsAndStoreHelper::AppStore(std::string_view deviceModel) {
    return deviceModel.find("Amazon") != std::string_view::npos ? Amazon() : Google();
}

AppStoreObject OsAndStoreHelper::Amazon() {
    return {"amazon", "https://www.amazon.com/appstore", "amzn://"};
}

AppStoreObject OsAndStoreHelper::Apple() {
    return {"apple", "https://www.apple.com/app-store/", "itms-apps://"};
}

AppStoreObject OsAndStoreHelper::Google() {
    return {"google", "https://play.google.com/store", "market://"};
}

AppStoreObject OsAndStoreHelper::Steam() {
    return {"steam", "https://store.steampowered.com/", "steam://"};
}

} // namespace corvane::helper
