#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::platform {

// A web view shown full-screen over the game: loads a page, evaluates scripts in it and hands the
// page's messages to the app.
class IWebView {
public:
    virtual ~IWebView() = default;
    struct Callbacks {
        std::function<void(const std::string& message)> OnMessage;
        std::function<void(const std::string& error)> OnError;
        std::function<void(const std::string& url)> OnLoaded;
    };
    // False when the device has no web view.
    virtual bool Available() const = 0;
    // Kept across scene changes.
    virtual void Init(Callbacks callbacks) = 0;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual void Load(const std::string& url) = 0;
    virtual void EvaluateJavaScript(const std::string& script) = 0;
};

// A web view without a browser: it records the loads and scripts, and tests (or the scripted
// client) hand it the page's messages.
class WebViewSandbox final : public IWebView {
public:
    bool Available() const override { return _available; }
    void Init(Callbacks callbacks) override;
    void SetMargins(int left, int top, int right, int bottom) override;
    void Show() override { _visible = true; }
    void Hide() override { _visible = false; }
    bool Visible() const override { return _visible; }
    void Load(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script) override { _scripts.push_back(script); }

    bool Initialized() const { return _initialized; }
    // A message from the page, as its bridge would send it.
    void InjectPageMessage(const std::string& message);
    const std::vector<std::string>& Loads() const { return _loads; }
    const std::vector<std::string>& Scripts() const { return _scripts; }

private:
    bool _available = true;
    bool _initialized = false;
    bool _visible = false;
    Callbacks _callbacks;
    std::vector<int> _margins{0, 0, 0, 0};
    std::vector<std::string> _loads;
    std::vector<std::string> _scripts;
};

// The other apps on the device: whether one is installed, and launching it.
class IInstalledApps {
public:
    virtual ~IInstalledApps() = default;
    virtual bool IsAppInstalled(const std::string& packageName) const = 0;
    // False when the app has no launch intent (not installed, or nothing to start).
    virtual bool LaunchApp(const std::string& packageName) = 0;
};

class InstalledAppsSandbox final : public IInstalledApps {
public:
    bool IsAppInstalled(const std::string& packageName) const override {
        return _installed.contains(packageName);
    }
    bool LaunchApp(const std::string& packageName) override;
    void Install(const std::string& packageName) { _installed.insert(packageName); }
    void Remove(const std::string& packageName) { _installed.erase(packageName); }
    const std::vector<std::string>& Launches() const { return _launches; }

private:
    std::set<std::string> _installed;
    std::vector<std::string> _launches;
};

} // namespace mirelon::platform
