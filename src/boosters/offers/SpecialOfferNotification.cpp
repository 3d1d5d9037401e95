/*
 * Shows one special offer in a popup with its pictures, rewards, discount, price and remaining
 * time, and passes a purchase on to the offers manager. ProcessData fills the popup from the offer
 * and its template, taking pictures from the cache or waiting for their download. From Init on, a
 * timer refreshes the time left and closes the popup when the offer runs out. Buying closes the
 * popup first and then hands over the offer together with the position its rewards fly from.
 */
#include "boosters/offers/SpecialOfferNotification.h"

#include "boosters/offers/ISpecialOffersManager.h"
#include "boosters/offers/SpecialOfferNotificationData.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/localisation/Loca.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IAction.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/news/NewsHost.h"
#include "ui/popups/RewardNotification.h"

#include <utility>

namespace mirelon::boosters {

namespace {

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

} // namespace

SpecialOfferNotification::SpecialOfferNotification() = default;
SpecialOfferNotification::~SpecialOfferNotification() = default;

void SpecialOfferNotification::OnAwake() {
    StandardNotification::OnAwake();
    PublishOperation("OnBuyClicked", [this](const ui::BinderParameters&) { OnBuyClicked(); });
}

void SpecialOfferNotification::RegisterServices() {
    StandardNotification::RegisterServices();
    if (_serviceLocator != nullptr) {
        _specialOffersManager = _serviceLocator->GetService<ISpecialOffersManager>();
        _imageCache = _serviceLocator->GetService<content::MirelonTextureCache>();
    }
}

void SpecialOfferNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    // Created on the first call and reused afterwards; later calls only give it new data. Without
    // a list object there is no provider, and the rewards are still collected but not displayed.
    if (!_rewardActionsContentProvider && _rewardActionsList != nullptr) {
        _rewardActionsContentProvider = std::make_unique<
            ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>>(
            *_rewardActionsList);
        _rewardActionsContentProvider->UpdateDelegate =
            [](ui::ActionViewModel& cell, const std::shared_ptr<server::IVisualizableAction>& action) {
                cell.ForceText = true;
                cell.Action(action);
            };
    }
    const auto data = std::dynamic_pointer_cast<SpecialOfferNotificationData>(_data);
    // Data of another type casts to null and is treated like a missing offer.
    _specialOffer = data != nullptr ? data->ActiveSpecialOffer : nullptr;
    const VOSpecialOfferTemplate* templ =
        _specialOffer != nullptr && _specialOffersManager != nullptr
            ? _specialOffersManager->GetTemplate(_specialOffer->Id.ToString())
            : nullptr;
    // Cleared before the check below, so a popup without a template does not keep the previous
    // offer's template or rewards.
    _specialOfferTemplate.reset();
    _rewards.clear();
    if (templ == nullptr) {
        platform::EngineLog::Error("[SpecialOffers] the offer popup has no offer with a template to show");
        return;
    }
    // A copy, so the popup's template does not change with the manager's.
    _specialOfferTemplate = *templ;

    // The pictures: cached ones at once, the others once downloaded.
    for (platform::Image* picture : {_frame, _image}) {
        if (picture != nullptr) {
            picture->Owner().SetActive(false);
        }
    }
    const auto* host = _serviceLocator != nullptr ? _serviceLocator->GetService<ui::INewsHost>() : nullptr;
    _pictures = OfferPictures(host != nullptr ? host->CdnUrl() : std::string(), *templ);
    if (_imageCache != nullptr && _pictures) {
        _imageCache->LoadCache(CacheName);
        // Both subscriptions come before the first request, so a download that finishes or fails
        // at once is still noticed. A failure goes to the same handler, with a null texture
        // standing for it.
        _downloaded = _imageCache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                ImageCacheOnEventFileDownloaded(url, texture);
            });
        _downloadFailed =
            _imageCache->EventDownloadFailed.Subscribe([this](const std::string& url, const std::string&) {
                ImageCacheOnEventFileDownloaded(url, nullptr);
            });
        ShowOrDownload(_pictures->Frame);
        ShowOrDownload(_pictures->Icon);
    }

    auto* factory =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr;
    for (const nlohmann::json& record : templ->Actions) {
        // A record that gives no reward is left out, as is every record when there is no factory.
        if (auto reward = factory != nullptr ? factory->CreateAction(record) : nullptr) {
            _rewards.push_back(std::move(reward));
        }
    }
    if (_rewardActionsContentProvider) {
        _rewardActionsContentProvider->UpdateData(_rewards);
    }
    // No value means there is no discount to show; the label is then emptied and hidden.
    const std::optional<std::string> discount =
        OfferDiscountText(templ->OriginalPrice, templ->BasePrice.Price());
    if (_discountText != nullptr) {
        _discountText->SetText(discount.value_or(""));
        _discountText->Owner().SetActive(discount.has_value());
    }
    // Has to run before the log line at the end, which reads the time back from the labels.
    RefreshTimeLeft();
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(templ->BasePrice);
        _priceDisplay->Owner().SetActive(true);
    }
    if (_backgroundImage != nullptr) {
        const OfferColor colour = templ->BackgroundColor;
        _backgroundImage->SetColor(platform::Color{colour.R, colour.G, colour.B, colour.A});
    }
    platform::EngineLog::Info(
        "[SpecialOffers] offer popup: " + templ->Id + ", " + std::to_string(_rewards.size()) + " rewards, " +
        discount.value_or("no discount") + ", " + (_timeText != nullptr ? _timeText->Text() : std::string()) +
        " " + (_timeTextLabel != nullptr ? _timeTextLabel->Text() : std::string()) + " left, price " +
        std::to_string(templ->BasePrice.Price()));
}

// Call only when _imageCache and _pictures are set, as ProcessData ensures. A cached texture takes
// the same path as a finished download, so both are shown by the same code.
void SpecialOfferNotification::ShowOrDownload(const std::string& url) {
    if (auto texture = _imageCache->TryGetCachedEntity(url)) {
        ImageCacheOnEventFileDownloaded(url, texture);
        return;
    }
    _imageCache->DownloadToCache(url);
}

void SpecialOfferNotification::ImageCacheOnEventFileDownloaded(
    const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
    // The cache reports every download, so addresses that are not this offer's frame or icon are
    // ignored.
    if (!_pictures || (url != _pictures->Frame && url != _pictures->Icon)) {
        return;
    }
    if (texture == nullptr) {
        platform::EngineLog::Warning("[SpecialOffers] picture " + url +
                                     " could not be loaded: the popup closes");
        // Both subscriptions end before closing. If the other picture fails too, its event no
        // longer reaches this popup and cannot close it again.
        _downloaded.Dispose();
        _downloadFailed.Dispose();
        Close();
        return;
    }
    platform::Image* picture = url == _pictures->Frame ? _frame : _image;
    if (picture != nullptr) {
        picture->SetSpriteTexture(texture);
        picture->Owner().SetActive(true);
    }
}

void SpecialOfferNotification::Init() {
    StandardNotification::Init();
    StartTimer(1.0f);
}

// The cache handlers hold a pointer to this popup, so they are released, and the timer stopped,
// before the base class tears down.
void SpecialOfferNotification::DeInit() {
    _downloaded.Dispose();
    _downloadFailed.Dispose();
    StopTimer();
    StandardNotification::DeInit();
}

// The time is shown as two amounts, each with its own unit label; the labels are localisation keys
// until Loca translates them. Without an offer or a clock the old texts stay.
void SpecialOfferNotification::RefreshTimeLeft() {
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    if (_specialOffer == nullptr || clock == nullptr) {
        return;
    }
    const OfferTimeLeft left = TimeLeftOf(_specialOffer->RemainingSeconds(clock));
    SetText(_timeText, left.First);
    SetText(_timeText2, left.Second);
    SetText(_timeTextLabel, content::Loca::Get(left.FirstLabel));
    SetText(_timeTextLabel2, content::Loca::Get(left.SecondLabel));
}

void SpecialOfferNotification::OnTimerTick() {
    RefreshTimeLeft();
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    // Closes once less than one second is left: at 1 the popup stays, at 0 it goes. IsOpen keeps a
    // tick from closing a popup that is no longer open. Only the popup closes here; the offer
    // itself is not removed from the manager.
    if (_specialOffer != nullptr && clock != nullptr && _specialOffer->RemainingSeconds(clock) < 1 &&
        IsOpen()) {
        Close();
    }
}

void SpecialOfferNotification::OnBuyClicked() {
    if (_specialOffer == nullptr || _specialOffersManager == nullptr) {
        return;
    }
    // Read before Close, while the frame is still in place. Without a frame the position stays at
    // 0, 0, 0.
    OfferWorldPosition at;
    if (_frame != nullptr) {
        const platform::Vector3 position = _frame->Owner().Position();
        at = OfferWorldPosition{position.x, position.y, position.z};
    }
    // Kept: closing forgets the data.
    std::shared_ptr<VOSpecialOffer> offer = _specialOffer;
    Close();
    platform::EngineLog::Info("[SpecialOffers] buying offer " + offer->Id.ToString());
    _specialOffersManager->BuySpecialOffer(offer, at);
}

} // namespace mirelon::boosters
