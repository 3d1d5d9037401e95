/*
 * Runs the developer start scene's login screen and the rows of its login history. On waking, the
 * screen hides its panel, sets up the history list when a config is given and makes its handlers
 * reachable by name; on start it hands over to the game scene. The list provider passes logins to
 * the rows through UpdateLoginData, and a row passes its login back by finding the screen among
 * its parents. A row keeps its server text and its login's flags in step by rebuilding the login
 * whenever the server is set.
 */
#include "ui/developer/DeveloperLogin.h"

#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/device/AppLifecycle.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/ui/Graphics.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"

#include <functional>
#include <string>

namespace mirelon::ui {
namespace {

// Bound controls reach a handler by name, as a method (buttons, messages) and as a binder operation.
template <class View> void Bind(View& view, const std::string& name, std::function<void()> handler) {
    view.RegisterMethod(name, [handler](const platform::MethodArgument&) { handler(); });
    view.PublishOperation(name, [handler](const BinderParameters&) { handler(); });
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// Leaves out untouched on failure, because the assignment is reached after the parse has
// succeeded. The option "Dev-2-Server" gives Dev2Server; a text that names no member is logged and
// reported as false.
template <class T> bool ParseInto(const platform::Dropdown* dropdown, T& out) {
    if (dropdown == nullptr) {
        return false;
    }
    try {
        out = ParseDropdownOption<T>(*dropdown);
        return true;
    } catch (const std::invalid_argument& error) {
        platform::EngineLog::Error(std::string("DeveloperLogin: ") + error.what());
        return false;
    }
}

} // namespace

// Both are defined here because the header merely declares ListProvider, and destroying the
// unique_ptr needs the full type.
DeveloperLogin::DeveloperLogin() = default;
DeveloperLogin::~DeveloperLogin() = default;

void DeveloperLogin::OnAwake() {
    HidePanel();
    if (_loginListConfig != nullptr) {
        // A config the provider rejects costs the history list alone; the bindings below are still
        // made.
        try {
            _loginListProvider =
                std::make_unique<ListProvider<server::LoginData, LoginHistoryViewModel>>(*_loginListConfig);
            _loginListProvider->UpdateDelegate = [this](LoginHistoryViewModel& row,
                                                        const server::LoginData& data) {
                UpdateLoginData(row, data);
            };
        } catch (const std::invalid_argument& error) {
            platform::EngineLog::Warning(std::string("DeveloperLogin: no login history list: ") +
                                         error.what());
        }
    }
    Bind(*this, "OnChangeServer", [this] { OnChangeServer(); });
    Bind(*this, "OnChangeLogin", [this] { OnChangeLogin(); });
    Bind(*this, "OnClickQuit", [this] { OnClickQuit(); });
    Bind(*this, "OnClickClearSettings", [this] { OnClickClearSettings(); });
    Bind(*this, "OnClickLoginUsername", [this] { OnClickLoginUsername(); });
    Bind(*this, "OnClickLoginDeviceId", [this] { OnClickLoginDeviceId(); });
    RegisterRoutine("DelayedLoadScene",
                    [this](const platform::MethodArgument&) { return DelayedLoadScene(); });
}

void DeveloperLogin::OnStart() {
    HandOver();
}

// Takes the first child as the panel; an object without children is left as it is.
void DeveloperLogin::HidePanel() {
    const auto children = Owner().Children();
    if (!children.empty()) {
        children.front()->SetActive(false);
    }
}

void DeveloperLogin::HandOver() {
    platform::EngineLog::Info(BuildLogLine);
    // The flag is static, so it outlives this scene, and it is set before the load is requested so
    // that code running during the load already sees it.
    LoggedIn = true;
    Owner().Graph().LoadSceneAsync(GameScene);
}

// Unlike HandOver, this neither logs nor sets LoggedIn; it lets the current frame finish and then
// requests the load.
platform::Routine DeveloperLogin::DelayedLoadScene() {
    co_await platform::EndOfFrame();
    Owner().Graph().LoadSceneAsync(GameScene);
}

void DeveloperLogin::OnChangeServer() {
    ParseInto(_serverDD, _serverType);
}

void DeveloperLogin::OnChangeLogin() {
    // A failed parse keeps the former login type, the visible group and the typed text.
    if (!ParseInto(_loginDD, _loginType)) {
        return;
    }
    SetActive(_usernameLogin, _loginType == LoginTypes::UsernameLogin);
    SetActive(_deviceIdLogin, _loginType == LoginTypes::DeviceIdLogin);
    for (platform::InputField* field : {_usernameInput, _deviceIdInput}) {
        if (field != nullptr) {
            field->SetText("");
        }
    }
}

void DeveloperLogin::OnClickQuit() {
    auto* lifecycle =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::AppLifecycle>() : nullptr;
    if (lifecycle == nullptr) {
        platform::EngineLog::Warning("DeveloperLogin: no app lifecycle to quit");
        return;
    }
    lifecycle->RequestQuit();
}

void DeveloperLogin::OnClickClearSettings() {
    auto* store =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::IKeyValueStore>() : nullptr;
    // A missing store is logged but does not hold up the hand-over below.
    if (store == nullptr) {
        platform::EngineLog::Warning("DeveloperLogin: no settings store to clear");
    } else {
        store->DeleteAll();
    }
    HidePanel();
    HandOver();
}

void DeveloperLogin::UpdateLoginData(LoginHistoryViewModel& row, const server::LoginData& data) {
    row.LoginData(data);
}

// Login history row

void LoginHistoryViewModel::OnAwake() {
    Bind(*this, "OnClickChangeServer", [this] { OnClickChangeServer(); });
    Bind(*this, "OnClickLogin", [this] { OnClickLogin(); });
}

void LoginHistoryViewModel::LoginData(server::LoginData data) {
    _loginData = std::move(data);
    Refresh();
}

void LoginHistoryViewModel::Refresh() {
    auto show = [this](bool user, const std::string& label) {
        if (_userImage != nullptr) {
            _userImage->Owner().SetActive(user);
        }
        if (_deviceImage != nullptr) {
            _deviceImage->Owner().SetActive(!user);
        }
        if (_nameText != nullptr) {
            _nameText->SetText(label);
        }
    };
    // The name wins over the device id, so a login with both shows the user picture and the name.
    // With neither, pictures and label stay as they were.
    if (!_loginData.Name().empty()) {
        show(true, _loginData.Name());
    } else if (!_loginData.DeviceId().empty()) {
        show(false, _loginData.DeviceId());
    }
    // The second flag counts only for a develop login; without the first one the row is a live
    // one.
    if (_loginData.DevelopLogin()) {
        SetServer(_loginData.Dev2Login() ? ServerTypes::Dev2Server : ServerTypes::Dev1Server);
    } else {
        SetServer(ServerTypes::LiveServer);
    }
}

// Shows the member name without "Server", so Dev2Server reads "Dev2".
void LoginHistoryViewModel::SetServer(ServerTypes serverType) {
    std::string name;
    for (const auto& member : platform::json::EnumNames<ServerTypes>::Members) {
        if (member.value == serverType) {
            name = std::string(member.name);
        }
    }
    if (const auto at = name.find("Server"); at != std::string::npos) {
        name.erase(at, std::string_view("Server").size());
    }
    if (_serverText != nullptr) {
        _serverText->SetText(name);
    }
    // Dev1 gives the flags true and false, Dev2 true and true, Live false and false. Refresh and
    // OnClickChangeServer read the server back from these two flags, so they must change together
    // with the text.
    _loginData =
        server::LoginData(_loginData.DeviceId(), _loginData.Name(), serverType != ServerTypes::LiveServer,
                          serverType == ServerTypes::Dev2Server);
}

// Swaps the two development servers; a live row does not react.
void LoginHistoryViewModel::OnClickChangeServer() {
    if (_loginData.DevelopLogin()) {
        SetServer(_loginData.Dev2Login() ? ServerTypes::Dev1Server : ServerTypes::Dev2Server);
    }
}

void LoginHistoryViewModel::OnClickLogin() {
    if (auto* login = Owner().GetComponentInParent<DeveloperLogin>()) {
        login->OnLogin(_loginData);
    }
}

} // namespace mirelon::ui
