/*
 * Drives the HUD button for the first active offer. OnAwake subscribes to list changes and picks
 * up a list already there, Init starts the timer if there is an offer, and Setup decides between
 * showing and hiding. For a shown button, DetermineViewVersion picks the look from the first
 * reward and RefreshTimeLabel writes the time left, again on each timer tick. Reporting an ended
 * offer can change the list and the current offer in the middle of Setup, so code after
 * RefreshTimeLabel has to check _activeOffer again.
 */
#include "boosters/offers/SpecialOffersButton.h"

#include "boosters/offers/ISpecialOffersManager.h"
#include "boosters/offers/SpecialOfferViewRules.h"
#include "boosters/offers/SpecialOffersManager.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IAction.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/popups/RewardNotification.h"

#include <utility>

namespace mirelon::boosters {

namespace {

// Duration of one of the three scale steps in OnClick, so the whole squash takes 0.24.
constexpr float kSquashStep = 0.08f;

} // namespace

SpecialOffersButton::SpecialOffersButton() = default;
SpecialOffersButton::~SpecialOffersButton() = default;

void SpecialOffersButton::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
    if (_serviceLocator != nullptr) {
        _specialOffersManager = _serviceLocator->GetService<ISpecialOffersManager>();
    }
    if (_bus != nullptr) {
        _offersChanged =
            _bus->Subscribe<SpecialOffersChangedMessage>([this](const SpecialOffersChangedMessage& message) {
                OnSpecialOffersChange(message.ActiveOffers);
            });
    }
    // The list may have been published before the HUD was built.
    if (_specialOffersManager != nullptr && !_specialOffersManager->ActiveOffers().empty()) {
        _activeOffers = _specialOffersManager->ActiveOffers();
        // Only stores the offer; Init, which runs Setup for it, has to come after OnAwake.
        _activeOffer = _activeOffers.front();
    }
}

void SpecialOffersButton::Init() {
    ViewModelBehavior::Init();
    if (_activeOffer != nullptr) {
        StartTimer(1.0f);
        Setup();
    } else {
        Owner().SetActive(false);
    }
}

const kernel::DateUtils* SpecialOffersButton::Clock() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
}

bool SpecialOffersButton::StarterpackCurrent() const {
    // No locator or no gate counts as no starter pack, so the offer is not held back.
    const auto* gate =
        _serviceLocator != nullptr ? _serviceLocator->GetService<IOfferStarterpackGate>() : nullptr;
    return gate != nullptr && gate->HasCurrentStarterpack();
}

void SpecialOffersButton::OnSpecialOffersChange(const SpecialOfferList& offers) {
    if (offers.empty()) {
        _activeOffers.clear();
        _activeOffer = nullptr;
        Owner().SetActive(false);
        return;
    }
    _activeOffers = offers;
    // The front entry is taken as it comes, so the order of the published list decides which offer
    // the button shows.
    _activeOffer = _activeOffers.front();
    Setup();
}

void SpecialOffersButton::Setup() {
    const VOSpecialOfferTemplate* templ =
        _activeOffer != nullptr && _specialOffersManager != nullptr
            ? _specialOffersManager->GetTemplate(_activeOffer->Id.ToString())
            : nullptr;
    // A current starter pack takes precedence over any offer. An offer whose template the manager
    // does not know hides the button too, since the look comes from the template.
    if (StarterpackCurrent() || _activeOffer == nullptr || templ == nullptr) {
        Owner().SetActive(false);
        return;
    }
    _specialOfferTemplate = *templ;
    // The id is copied now because the offer may be dropped before the log line uses it.
    const std::string shown = _activeOffer->Id.ToString();
    // Read before SetActive, so the log line below appears only when the button goes from hidden
    // to shown, not on every list change.
    const bool wasActive = Owner().ActiveSelf();
    Owner().SetActive(true);
    DetermineViewVersion();
    // An offer that has run out is reported here, and the manager may drop it (and the button's
    // offer with it) before this returns.
    RefreshTimeLabel();
    if (!wasActive && _activeOffer != nullptr) {
        platform::EngineLog::Info("[SpecialOffers] HUD button shows offer " + shown);
    }
}

// Only the first reward decides: a sub-icon switches to the cut-out view, none to the normal view
// with the action's own icon. Without rewards or a created action the view stays as it was.
void SpecialOffersButton::DetermineViewVersion() {
    if (!_specialOfferTemplate || _specialOfferTemplate->Actions.empty()) {
        return;
    }
    auto* factory =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr;
    const std::shared_ptr<server::IVisualizableAction> first =
        factory != nullptr ? factory->CreateAction(_specialOfferTemplate->Actions.front()) : nullptr;
    if (first == nullptr) {
        return;
    }
    const std::string subIcon = first->GetSubIcon();
    const bool cutout = !subIcon.empty();
    if (_cutoutView != nullptr) {
        _cutoutView->SetActive(cutout);
    }
    if (_normalView != nullptr) {
        _normalView->SetActive(!cutout);
    }
    if (cutout) {
        if (_cutoutIcon != nullptr) {
            _cutoutIcon->SetSprite(subIcon);
        }
        DetermineCutoutBG();
    } else if (_icon != nullptr) {
        _icon->SetSprite(ui::LookOf(*first).Icon);
    }
}

void SpecialOffersButton::DetermineCutoutBG() {
    if (!_specialOfferTemplate || _specialOfferTemplate->Actions.empty() || _cutoutBG == nullptr) {
        return;
    }
    auto* factory =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IActionFactory>() : nullptr;
    const auto first =
        factory != nullptr ? factory->CreateAction(_specialOfferTemplate->Actions.front()) : nullptr;
    // A dynamic_cast of null gives null, so a failed creation and a reward that grants no product
    // end alike: product stays null and the background keeps its sprite.
    const auto* grant = dynamic_cast<const server::IAddProductAction*>(first.get());
    auto* products = _serviceLocator->GetService<features::ProductManager>();
    const features::VOProduct* product =
        grant != nullptr && products != nullptr ? products->FindProduct(grant->ProductId()) : nullptr;
    if (product != nullptr) {
        _cutoutBG->SetSprite(CutoutBackgroundSprite(product->ShopSubCategory()));
    }
}

void SpecialOffersButton::RefreshTimeLabel() {
    const kernel::DateUtils* clock = Clock();
    if (_activeOffer == nullptr || clock == nullptr) {
        return;
    }
    const std::int64_t remaining = _activeOffer->RemainingSeconds(clock);
    if (_timeText != nullptr) {
        using V = kernel::DateUtils::TimeUnitVisibility;
        _timeText->SetText(kernel::DateUtils::TimeSpanString(static_cast<double>(remaining), V::Auto, V::Auto,
                                                             V::Auto, V::Auto, -10));
    }
    // The limit is the same as in OffersToReport. The whole list is checked, not just the shown
    // offer, so others that ended in the meantime go into the same report.
    if (remaining < 1 && !_activeOffer->Expiring) {
        SpecialOfferList ended = OffersToReport(_activeOffers, clock);
        auto* manager = dynamic_cast<SpecialOffersManager*>(_specialOffersManager);
        if (!ended.empty() && manager != nullptr) {
            // The ended list holds its own shared pointers, so the offers outlive a list change
            // made during the call. Nothing after it reads _activeOffer, which may be gone by
            // then.
            manager->ReportExpired(ended);
        }
    }
}

void SpecialOffersButton::OnTimerTick() {
    RefreshTimeLabel();
}

void SpecialOffersButton::OnClick() {
    if (_specialOffersManager != nullptr) {
        // The popup is requested before the tween manager is looked up, so a missing one costs
        // only the animation.
        _specialOffersManager->ShowSpecialOfferNotification();
    }
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (tweens == nullptr) {
        return;
    }
    platform::SceneObject& button = Owner();
    std::shared_ptr<platform::Sequence> squash = tweens->MakeSequence();
    // Taller, wider, then back to 1: the last step restores the resting size, without which the
    // button would stay 1.1 wide.
    for (const platform::Vector3 scale :
         {platform::Vector3{1.0f, 1.15f, 1.0f}, platform::Vector3{1.1f, 1.0f, 1.0f},
          platform::Vector3{1.0f, 1.0f, 1.0f}}) {
        auto step = tweens->Scale(button, scale, kSquashStep);
        step->SetEase(platform::Ease::InOutBounce);
        squash->Append(step);
    }
    squash->SetTarget(&button, button.AliveToken());
}

} // namespace mirelon::boosters
