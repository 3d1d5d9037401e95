/*
 * Fills and runs the popups for server news and full-screen adverts, and follows the links behind
 * their OK buttons. A news fill looks up its services, subscribes to the texture cache and then
 * shows its content; pictures come at once from the cache or later through the download events,
 * and both paths end in OnDownloaded. An advert instead needs its picture before it can be shown
 * at all, which MissingRequirement checks. Both OK handlers copy the link, close the popup and
 * then hand the link to OpenServerLink.
 */
#include "ui/news/NewsNotifications.h"

#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/RichText.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/Links.h"
#include "platform/assets/Asset.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "ui/binding/RootRoutines.h"
#include "ui/news/NewsHost.h"
#include "ui/news/ShortDate.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace mirelon::ui {
namespace {

// The server writes line breaks as the two characters backslash and n.
std::string WithLineBreaks(std::string text) {
    // Two characters shrink to one, so the search goes on right behind the new line feed: in the
    // four characters a, backslash, n, b the match at index 1 is replaced and the next search
    // starts at index 2, the b.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test must come first, because std::equal reads prefix.size() characters of text
    // without checking for its end.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, and a plain char
               // may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

platform::Color ColourOf(const platform::Rgba& pixel) {
    return {pixel.r, pixel.g, pixel.b, pixel.a};
}

} // namespace

void OpenServerLink(INewsHost* host, const std::string& link) {
    if (link.empty()) {
        return;
    }
    if (kernel::ClassifyLink(link) == kernel::LinkTarget::Browser &&
        !StartsWithIgnoringCase(link, "https://")) {
        platform::EngineLog::Warning("[News] a link that is not https is not followed: " + link);
        return;
    }
    if (host == nullptr) {
        platform::EngineLog::Warning("[News] no application root to open the link with");
        return;
    }
    host->OpenLink(link);
}

void NewsNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("OnOkay", [this](const platform::MethodArgument&) { OnOkay(); });
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { OnOkay(); });
    }
}

void NewsNotification::Init() {
    BaseNotification::Init();
    if (_button != nullptr) {
        // A button without a text label beneath it stays as it is.
        if (auto* label = _button->Owner().GetComponentInChildren<platform::TextLabel>(true)) {
            auto* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
            label->SetText(server::LocaText(loca, "alert_button_ok"));
        }
    }
}

// The order matters: ShowContent builds its addresses from _host and may show a cached picture
// within the same call, so the services, the hidden background and the subscriptions must be in
// place before it runs.
void NewsNotification::ProcessData(const PopupFields& fields) {
    BackendNotification::ProcessData(fields);
    BindCloseButton();
    // Null when the popup was given data of another type. The close button is bound before this
    // test, so even an unfilled popup can be closed.
    if (_notificationData == nullptr) {
        return;
    }
    if (_titel != nullptr) {
        _titel->SetText(content::EscapeRichText(_notificationData->Title));
    }
    if (_description != nullptr) {
        _description->SetText(content::EscapeRichText(WithLineBreaks(_notificationData->Text)));
    }
    if (_serviceLocator != nullptr) {
        _imageCache = _serviceLocator->GetService<content::MirelonTextureCache>();
        _host = _serviceLocator->GetService<INewsHost>();
    }
    if (_background != nullptr) {
        _background->SetActive(false);
    }
    // One handler pair per fill, replacing the previous fill's and released on close.
    _downloaded.Dispose();
    _failed.Dispose();
    if (_imageCache != nullptr) {
        _imageCache->LoadCache(ImageCacheName);
        _downloaded = _imageCache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>& image) {
                OnDownloaded(url, image);
            });
        _failed = _imageCache->EventDownloadFailed.Subscribe(
            [this](const std::string& url, const std::string&) { OnDownloadFailed(url); });
    }
    ShowContent();
    // Runs on the scene root with a SceneRef, because the routine spans two frames and the popup
    // may be gone before it ends.
    StartRootRoutine(Owner().Graph(), RefreshButtonRow(platform::RefTo(*this)));
}

// ImageURL is appended as it stands and has to bring its own leading slash, since the host address
// ends without one. The result is also the key by which the download events are matched to this
// popup.
std::string NewsNotification::ImageAddress() const {
    if (_notificationData == nullptr || _notificationData->ImageURL.empty() || _host == nullptr ||
        _host->CdnUrl().empty()) {
        return {};
    }
    return _host->CdnUrl() + _notificationData->ImageURL;
}

std::string NewsNotification::VipDecoAddress() const {
    return _host != nullptr && !_host->CdnUrl().empty() ? _host->CdnUrl() + VipDecoPath : std::string();
}

// Needs _notificationData to be set, which ProcessData has checked. A cached texture is shown
// within this call, any other one when the cache reports its address.
void NewsNotification::ShowContent() {
    const std::string image = ImageAddress();
    // The popup is not open yet while it is filled: a news without a picture shows its text.
    if (image.empty()) {
        platform::EngineLog::Info("[News] " + std::string(MongoId.Value().value_or("")) + " has no picture");
    } else if (_imageCache != nullptr) {
        if (auto texture = _imageCache->TryGetCachedEntity(image)) {
            OnDownloaded(image, texture);
        } else {
            _imageCache->DownloadToCache(image);
        }
    }
    // An absent SpecialType compares unequal to the filled optional, so it counts as not vip
    // without a separate test.
    const bool vip = _notificationData->SpecialType == std::optional<std::string>("vip");
    if (_particleEffect != nullptr) {
        _particleEffect->SetActive(vip);
    }
    if (!vip) {
        if (_vipDeco != nullptr) {
            _vipDeco->Owner().SetActive(false);
        }
        return;
    }
    const std::string deco = VipDecoAddress();
    if (deco.empty() || _imageCache == nullptr) {
        return;
    }
    if (auto texture = _imageCache->TryGetCachedEntity(deco)) {
        OnDownloaded(deco, texture);
    } else {
        _imageCache->DownloadToCache(deco);
    }
}

// Matches the texture by address: one that is neither this news' picture nor the decoration
// changes nothing. A null texture is treated as a failed download.
void NewsNotification::OnDownloaded(const std::string& url, const std::shared_ptr<platform::Texture>& image) {
    if (image == nullptr) {
        OnDownloadFailed(url);
        return;
    }
    // An exception would otherwise leave through the cache's event or through ProcessData; here it
    // costs only the picture and the popup stays open.
    try {
        if (url == ImageAddress() && _backgroundImage != nullptr) {
            _backgroundImage->SetSpriteTexture(image);
            if (_background != nullptr) {
                _background->SetActive(true);
            }
        }
        if (url == VipDecoAddress() && _vipDeco != nullptr) {
            _vipDeco->SetSpriteTexture(image);
            _vipDeco->Owner().SetActive(true);
        }
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string("[News] the picture could not be shown: ") + e.what());
    }
}

// The empty test is needed because ImageAddress is empty for a news without a picture, and two
// empty strings would match. A failed decoration does not close the popup; only the news' own
// picture does.
void NewsNotification::OnDownloadFailed(const std::string& url) {
    // Only this popup's own picture: another popup's failed download is none of its business.
    if (!url.empty() && url == ImageAddress()) {
        Close();
    }
}

// Switches the row on, off after one frame and on again after the next, so it ends active. The
// view parameter lives in the coroutine frame, which keeps the lambda's reference to it valid
// across the waits. It is asked anew at each step, as the popup may have been destroyed in
// between.
platform::Routine NewsNotification::RefreshButtonRow(platform::SceneRef<NewsNotification> view) {
    auto row = [&view]() -> platform::SceneObject* {
        return view.Get() != nullptr ? view.Get()->_buttonContainer : nullptr;
    };
    if (auto* container = row()) {
        container->SetActive(true);
    }
    co_await platform::EndOfFrame();
    if (auto* container = row()) {
        container->SetActive(false);
    }
    co_await platform::EndOfFrame();
    if (auto* container = row()) {
        container->SetActive(true);
    }
}

void NewsNotification::Close() {
    if (!IsOpen()) {
        return;
    }
    // Released before the base class closes, so that a download finishing later no longer reaches
    // this popup.
    _downloaded.Dispose();
    _failed.Dispose();
    BackendNotification::Close();
}

void NewsNotification::OnOkay() {
    const std::string link = _notificationData != nullptr ? _notificationData->Link : std::string();
    // Link and host are copied first, so nothing of this object is read after Close.
    INewsHost* host = _host;
    Close();
    OpenServerLink(host, link);
}

void FullscreenPopupNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("OnOkay", [this](const platform::MethodArgument&) { OnOkay(); });
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { OnOkay(); });
    }
}

void FullscreenPopupNotification::RegisterServices() {
    BackendNotification::RegisterServices();
    if (_serviceLocator != nullptr) {
        _host = _serviceLocator->GetService<INewsHost>();
    }
}

std::optional<std::string>
FullscreenPopupNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (auto missing = BackendNotification::MissingRequirement(data)) {
        return missing;
    }
    // The reference cast cannot throw here: the base check has already returned a message for data
    // of another type.
    if (dynamic_cast<const FullscreenPopupNotificationData&>(data).Texture == nullptr) {
        return "the advert's picture has not been downloaded";
    }
    return std::nullopt;
}

void FullscreenPopupNotification::ProcessData(const PopupFields& fields) {
    BackendNotification::ProcessData(fields);
    BindCloseButton();
    if (_notificationData == nullptr || _notificationData->Texture == nullptr) {
        return;
    }
    const auto& texture = _notificationData->Texture;
    if (_backgroundTexture != nullptr) {
        _backgroundTexture->SetSpriteTexture(texture);
    }
    // Pixel (0, 0) exists only when both sides are at least 1; for an empty texture the backdrop
    // keeps its colour.
    if (_backgroundColorSprite != nullptr && texture->Width() > 0 && texture->Height() > 0) {
        _backgroundColorSprite->SetColor(ColourOf(texture->GetPixel(0, 0)));
    }
    // Three conditions must hold: a label in the template, an end date and the server's wish to
    // show it. Otherwise the label keeps its text.
    if (_dateText != nullptr && _notificationData->EndDate.has_value() && _notificationData->ShowEnddate) {
        auto* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
        auto* root = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::Bootstrap>() : nullptr;
        const std::string language = root != nullptr ? root->Device().systemLanguage : std::string("English");
        _dateText->SetText(server::LocaText(loca, "fullscreen_popup_end_desc", "enddate",
                                            ShortDate(_notificationData->EndDate->DateTime(), language)));
    }
}

void FullscreenPopupNotification::OnOkay() {
    const std::string link = _notificationData != nullptr ? _notificationData->Link : std::string();
    Close();
    OpenServerLink(_host, link);
}

} // namespace mirelon::ui
