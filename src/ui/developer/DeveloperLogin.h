#pragma once

// Only in developer builds (MIRELON_DEVELOPER_BUILD): the start scene in which a developer picks a
// server and a stored login. In this client it hands over to the game scene at once.

#include "platform/json/EnumNames.h"
#include "platform/loop/Routine.h"
#include "platform/ui/Controls.h"
#include "server/account/LoginData.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::platform {
class Image;
class InputField;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

class ListConfig;
template <class Type, class Comp> class ListProvider;

enum class ServerTypes : std::int32_t { Dev1Server = 0, Dev2Server = 1, LiveServer = 2 };
enum class LoginTypes : std::int32_t { UsernameLogin = 0, DeviceIdLogin = 1 };

// The text of the selected option with every "-" removed, as a member name of T; a text that names
// no member throws std::invalid_argument.
template <platform::json::NamedEnum T> T ParseDropdownOption(const platform::Dropdown& dropdown) {
    const auto& options = dropdown.Options();
    const int selected = dropdown.Value();
    std::string name =
        selected >= 0 && selected < static_cast<int>(options.size()) ? options[selected].text : "";
    std::erase(name, '-');
    for (const auto& member : platform::json::EnumNames<T>::Members) {
        if (member.name == name) {
            return member.value;
        }
    }
    throw std::invalid_argument("The option '" + name + "' names no member");
}

class LoginHistoryViewModel;

class DeveloperLogin : public ViewModelBehavior {
public:
    DeveloperLogin();
    ~DeveloperLogin() override;

    static constexpr const char* GameScene = "default";
    static constexpr const char* BuildLogLine = "[BUILD_DEBUG] this is NOT build debug or webgl";

    void OnStart() override;

    void OnChangeServer();
    void OnChangeLogin();
    void OnClickQuit();
    // Deletes every stored setting of the device, then hides the panel and loads the game scene.
    void OnClickClearSettings();
    void UpdateLoginData(LoginHistoryViewModel& row, const server::LoginData& data);
    // No effect in this client.
    void OnClickLoginUsername() {}
    void OnClickLoginDeviceId() {}
    void OnLogin(const server::LoginData&) {}

    ServerTypes ServerType() const { return _serverType; }
    LoginTypes LoginType() const { return _loginType; }
    // The developer scene has handed over.
    static inline bool LoggedIn = false;

    platform::Dropdown* _serverDD = nullptr;
    platform::Dropdown* _loginDD = nullptr;
    platform::SceneObject* _usernameLogin = nullptr;
    platform::SceneObject* _deviceIdLogin = nullptr;
    platform::InputField* _usernameInput = nullptr;
    platform::InputField* _deviceIdInput = nullptr;
    ListConfig* _loginListConfig = nullptr;

    template <class V> void Visit(V& v) {
        v("_serverDD", _serverDD);
        v("_loginDD", _loginDD);
        v("_usernameLogin", _usernameLogin);
        v("_deviceIdLogin", _deviceIdLogin);
        v("_usernameInput", _usernameInput);
        v("_deviceIdInput", _deviceIdInput);
        v("_loginListConfig", _loginListConfig);
    }

protected:
    void OnAwake() override;

private:
    void HidePanel();
    void HandOver();
    platform::Routine DelayedLoadScene();

    std::unique_ptr<ListProvider<server::LoginData, LoginHistoryViewModel>> _loginListProvider;
    LoginTypes _loginType = LoginTypes::UsernameLogin;
    ServerTypes _serverType = ServerTypes::Dev1Server;
};

// One row of the login history: the user or device picture, the name and the server.
class LoginHistoryViewModel : public ViewModelBehavior {
public:
    const server::LoginData& LoginData() const { return _loginData; }
    void LoginData(server::LoginData data);

    void Refresh();
    void SetServer(ServerTypes serverType);
    void OnClickChangeServer();
    void OnClickLogin();

    platform::Image* _userImage = nullptr;
    platform::Image* _deviceImage = nullptr;
    platform::TextLabel* _nameText = nullptr;
    platform::TextLabel* _serverText = nullptr;

    template <class V> void Visit(V& v) {
        v("_userImage", _userImage);
        v("_deviceImage", _deviceImage);
        v("_nameText", _nameText);
        v("_serverText", _serverText);
    }

protected:
    void OnAwake() override;

private:
    server::LoginData _loginData;
};

} // namespace mirelon::ui

namespace mirelon::platform::json {
template <> struct EnumNames<ui::ServerTypes> {
    static constexpr EnumMember<ui::ServerTypes> Members[] = {
        {ui::ServerTypes::Dev1Server, "Dev1Server"},
        {ui::ServerTypes::Dev2Server, "Dev2Server"},
        {ui::ServerTypes::LiveServer, "LiveServer"},
    };
};
template <> struct EnumNames<ui::LoginTypes> {
    static constexpr EnumMember<ui::LoginTypes> Members[] = {
        {ui::LoginTypes::UsernameLogin, "UsernameLogin"},
        {ui::LoginTypes::DeviceIdLogin, "DeviceIdLogin"},
    };
};
} // namespace mirelon::platform::json
