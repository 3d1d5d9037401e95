/*
 * Records page loads and app launches in memory, running page callbacks inside the call that
 * triggers them, so Init has to come first for them to be heard.
 */
#include "platform/device/WebView.h"

namespace mirelon::platform {

void WebViewSandbox::Init(Callbacks callbacks) {
    _callbacks = std::move(callbacks);
    _initialized = true;
}

void WebViewSandbox::SetMargins(int left, int top, int right, int bottom) {
    _margins = {left, top, right, bottom};
}

void WebViewSandbox::Load(const std::string& url) {
    _loads.push_back(url);
    // The load is already recorded when the callback runs; calling an unset std::function would
    // throw.
    if (_callbacks.OnLoaded) {
        _callbacks.OnLoaded(url);
    }
}

void WebViewSandbox::InjectPageMessage(const std::string& message) {
    if (_callbacks.OnMessage) {
        _callbacks.OnMessage(message);
    }
}

bool InstalledAppsSandbox::LaunchApp(const std::string& packageName) {
    // A refused launch is not recorded.
    if (!IsAppInstalled(packageName)) {
        return false;
    }
    _launches.push_back(packageName);
    return true;
}

} // namespace mirelon::platform
