/*
 * Holds the state and widget links of the popup for one special offer. Visit hands each widget
 * pointer to a visitor by reference under its member name, which lets a visitor fill the pointers
 * in. The offer, a copy of its template, its reward actions and its picture addresses are kept
 * side by side, and const accessors expose them except for the template. The lifecycle hooks
 * override those of the base notification. The confirmation popup adds nothing to that base and is
 * a type of its own.
 */
#pragma once

#include "boosters/offers/SpecialOfferRecords.h"
#include "boosters/offers/SpecialOfferViewRules.h"
#include "platform/core/Subscription.h"
#include "ui/lists/ListConfig.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::content {
class MirelonTextureCache;
}
namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
class Texture;
} // namespace mirelon::platform
namespace mirelon::server {
class IVisualizableAction;
}
namespace mirelon::ui {
class ActionViewModel;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::boosters {

class ISpecialOffersManager;

// The popup presenting the first active special offer: its frame and icon from the asset host,
// the rewards, the discount, the time left (closing when it runs out), the price and the buy
// button. A picture that cannot be downloaded closes the popup.
class SpecialOfferNotification : public ui::StandardNotification {
public:
    static constexpr const char* CacheName = "SpecialOffers";

    ui::ListConfig* _rewardActionsList = nullptr;
    platform::TextLabel* _timeText = nullptr;
    platform::TextLabel* _timeText2 = nullptr;
    platform::TextLabel* _timeTextLabel = nullptr;
    platform::TextLabel* _timeTextLabel2 = nullptr;
    platform::TextLabel* _discountText = nullptr;
    platform::Image* _frame = nullptr;
    platform::Image* _backgroundImage = nullptr;
    platform::SceneObject* _buttonContainer = nullptr;

    SpecialOfferNotification();
    // Needs its definition where ListProvider is a complete type: the unique_ptr below cannot
    // delete a class template that is only forward-declared here.
    ~SpecialOfferNotification() override;

    void OnBuyClicked();
    void ImageCacheOnEventFileDownloaded(const std::string& url,
                                         const std::shared_ptr<platform::Texture>& texture);
    // Returns a reference to the member, so it is valid only while the popup lives and shows later
    // changes; the pointer is null until an offer is set.
    const std::shared_ptr<VOSpecialOffer>& Offer() const { return _specialOffer; }
    const std::vector<std::shared_ptr<server::IVisualizableAction>>& Rewards() const { return _rewards; }
    const std::optional<OfferPictureUrls>& Pictures() const { return _pictures; }

    // The base's fields are visited first. A widget field added to this class stays unseen by
    // visitors until it gets a line here.
    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_rewardActionsList", _rewardActionsList);
        v("_timeText", _timeText);
        v("_timeText2", _timeText2);
        v("_timeTextLabel", _timeTextLabel);
        v("_timeTextLabel2", _timeTextLabel2);
        v("_discountText", _discountText);
        v("_frame", _frame);
        v("_backgroundImage", _backgroundImage);
        v("_buttonContainer", _buttonContainer);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void OnTimerTick() override;

private:
    void RefreshTimeLeft();
    void ShowOrDownload(const std::string& url);

    ISpecialOffersManager* _specialOffersManager = nullptr;
    content::MirelonTextureCache* _imageCache = nullptr;
    std::unique_ptr<ui::ListProvider<std::shared_ptr<server::IVisualizableAction>, ui::ActionViewModel>>
        _rewardActionsContentProvider;
    std::shared_ptr<VOSpecialOffer> _specialOffer;
    // A copy by value, so the popup does not depend on the storage the template came from.
    std::optional<VOSpecialOfferTemplate> _specialOfferTemplate;
    std::vector<std::shared_ptr<server::IVisualizableAction>> _rewards;
    std::optional<OfferPictureUrls> _pictures;
    // Members are destroyed in reverse order, so both subscriptions go before the offer data
    // declared above them.
    platform::Subscription _downloaded;
    platform::Subscription _downloadFailed;
};

// The question before an offer is bought, with its price.
class SpecialOfferConfirmationNotification : public ui::StandardNotification {};

} // namespace mirelon::boosters
