#pragma once

#include "kernel/values/MongoId.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/BackendNotifications.h"
#include "ui/news/BackendNotificationData.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::content {
class MirelonTextureCache;
}
namespace mirelon::platform {
class Texture;
}

namespace mirelon::ui {

class INewsHost;

// Opens a link the server gave through the scene root's link rules, and only when it is an
// https address or an in-game action link: a plain http address is refused with a warning.
void OpenServerLink(INewsHost* host, const std::string& link);

// The view of one server notification: it keeps its data and id instead of the standard
// filling, and every close marks the notification fetched on the server.
template <class T> class BackendNotification : public BaseNotification {
public:
    kernel::MongoId MongoId;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override {
        if (auto missing = BaseNotification::MissingRequirement(data)) {
            return missing;
        }
        if (dynamic_cast<const T*>(&data) == nullptr) {
            return "its data is not the data of this server notification";
        }
        return std::nullopt;
    }

    void Close() override {
        if (!IsOpen()) {
            return;
        }
        SetFetched();
        BaseNotification::Close();
    }

protected:
    void RegisterServices() override {
        BaseNotification::RegisterServices();
        if (_serviceLocator != nullptr) {
            _backendNotificationManager = _serviceLocator->GetService<server::IBackendNotificationManager>();
        }
    }
    void ProcessData(const PopupFields&) override {
        _notificationData = std::dynamic_pointer_cast<T>(_data);
        MongoId = _notificationData != nullptr ? _notificationData->Id : kernel::MongoId();
    }
    // The close button closes (once); the standard filling that would bind it is not run.
    void BindCloseButton() {
        RemoveButtons();
        if (_closeButton == nullptr) {
            return;
        }
        auto binding = std::make_unique<NotificationButtonBinding>(
            kernel::NotificationButton("", [this](kernel::INotification&) { Close(); }));
        binding->Notification = this;
        binding->Register(*_closeButton);
        _additionalNotificationBtns.push_back(std::move(binding));
        _closeButton->SetEnabled(true);
    }
    virtual void SetFetched() {
        if (_backendNotificationManager != nullptr && !MongoId.IsNull()) {
            _backendNotificationManager->SetNotificationFetched(MongoId);
        }
    }

    std::shared_ptr<T> _notificationData;
    server::IBackendNotificationManager* _backendNotificationManager = nullptr;
};

// A news item: title, text, a picture from the asset host and, for "vip" news, a decoration and
// particles. The server's title and text are shown as plain text.
class NewsNotification : public BackendNotification<NewsNotificationData> {
public:
    static constexpr const char* ImageCacheName = "News";
    static constexpr const char* VipDecoPath = "/images/news/vip_deco.png";

    platform::Button* _button = nullptr;
    platform::SceneObject* _background = nullptr;
    platform::Image* _backgroundImage = nullptr;
    platform::Image* _vipDeco = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;
    platform::SceneObject* _particleEffect = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_button", _button);
        v("_background", _background);
        v("_backgroundImage", _backgroundImage);
        v("_vipDeco", _vipDeco);
        v("_buttonContainer", _buttonContainer);
        v("_particleEffect", _particleEffect);
    }

    void Close() override;
    // The OK button: closes, then follows the news' link if it has one.
    void OnOkay();
    // The picture's full address, empty when the news has none.
    std::string ImageAddress() const;

protected:
    void OnAwake() override;
    void Init() override;
    void ProcessData(const PopupFields& fields) override;

private:
    void ShowContent();
    void OnDownloaded(const std::string& url, const std::shared_ptr<platform::Texture>& image);
    void OnDownloadFailed(const std::string& url);
    platform::Routine RefreshButtonRow(platform::SceneRef<NewsNotification> view);
    std::string VipDecoAddress() const;

    content::MirelonTextureCache* _imageCache = nullptr;
    INewsHost* _host = nullptr;
    platform::Subscription _downloaded;
    platform::Subscription _failed;
};

// A full-screen advert: its downloaded picture, a backdrop in the colour of the picture's first
// pixel and, when the server asks for it, the end date.
class FullscreenPopupNotification : public BackendNotification<FullscreenPopupNotificationData> {
public:
    platform::Image* _backgroundColorSprite = nullptr;
    platform::Image* _backgroundTexture = nullptr;
    platform::TextLabel* _dateText = nullptr;
    platform::Button* _button = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_backgroundColorSprite", _backgroundColorSprite);
        v("_backgroundTexture", _backgroundTexture);
        v("_dateText", _dateText);
        v("_button", _button);
    }

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void OnOkay();

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void ProcessData(const PopupFields& fields) override;

private:
    INewsHost* _host = nullptr;
};

} // namespace mirelon::ui
