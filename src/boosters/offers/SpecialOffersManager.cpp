/*
 * Holds the player's special offers in one list in expiry order and publishes that list after each
 * change. Templates are requested once at start-up, and the service counts as initialized when
 * they arrive or when it gives up on them. Offers come in through the user record or a fetch
 * command, and both paths stay closed while a starter pack is current or the feature is locked. A
 * popup asked for before all cores are initialized is remembered and shown afterwards. Buying
 * checks the price, asks for confirmation, then looks up and checks everything again before the
 * request goes out.
 */
#include "boosters/offers/SpecialOffersManager.h"

#include "boosters/offers/SpecialOfferCommands.h"
#include "boosters/offers/SpecialOfferNotificationData.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/WebError.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/LocaText.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/IAction.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/MirelonInternalPaymentService.h"
#include "server/wallet/PaymentNotificationData.h"
#include "store/manager/StarterpackMessages.h"
#include "ui/hud/UnlockMessages.h"

#include <algorithm>
#include <utility>

namespace mirelon::boosters {

namespace {

// The set-up waits for the end of the frame so that the record's other readers go first.
platform::Routine SetupAtEndOfFrame(std::weak_ptr<bool> alive, SpecialOffersManager* manager,
                                    nlohmann::json offers, bool present) {
    // The offers are a by-value parameter, so they live in the coroutine's frame; a reference to
    // the user's record could dangle by the time the frame ends.
    co_await platform::EndOfFrame();
    // The weak pointer expires with the manager's _alive member, so a manager destroyed during the
    // wait is not touched through its raw pointer.
    if (alive.lock()) {
        manager->SetupOffers(offers, present);
    }
}

} // namespace

SpecialOffersManager::SpecialOffersManager(
    kernel::IMessageBus& bus, kernel::Later<server::IPaymentManager> payment,
    kernel::Later<server::MirelonInternalPaymentService> remote,
    kernel::Later<server::IUnlockManager> unlocks, const kernel::DateUtils* clock,
    kernel::Later<server::IActionFactory> actions, kernel::Later<kernel::ILoca> loca,
    kernel::Later<IOfferStarterpackGate> starterpack, kernel::Later<platform::RoutineHost> routines,
    kernel::Later<server::IEffectAnchors> anchors)
    : InitializableService(bus), _payment(payment), _remote(remote), _unlocks(unlocks), _clock(clock),
      _actions(actions), _loca(loca), _starterpack(starterpack), _routines(routines), _anchors(anchors) {}

SpecialOffersManager::~SpecialOffersManager() = default;

void SpecialOffersManager::InitializeSelf() {
    AddSubscribtionForCleanup(_bus->Subscribe<server::UserDataReceivedMessage>(
        [this](const server::UserDataReceivedMessage& message) { OnUserReceived(message.UserData()); }));
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::AllCoresInitializedMessage>(
        [this](const kernel::AllCoresInitializedMessage&) { OnAllInitialized(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& message) {
            OnFeatureUnlocked(static_cast<std::int32_t>(message.Feature));
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<store::StarterpackUpdatedMessage>(
        [this](const store::StarterpackUpdatedMessage& message) {
            OnStarterpackUpdated(message.Pack.has_value());
        }));
    // Both flags start afresh here, so a popup remembered from an earlier run is not carried into
    // this one.
    _allInitialized = false;
    _showNotification = false;
    server::MirelonInternalPaymentService* remote = _remote.Get();
    if (remote == nullptr) {
        platform::EngineLog::Warning("[SpecialOffers] no payment service: offers start without templates");
        // An engaged but empty list: GetTemplate then finds nothing, so offers can be listed but
        // neither popped up nor bought.
        _specialOffersTemplates.emplace();
        IsInitializedSelf(true);
        return;
    }
    // Counts the request sent below, so the failure handler compares requests made, not retries.
    _templateAttempts = 1;
    // Both handlers are attached before the request goes out, so that even an immediate reply
    // finds them. Initialization stays open until one of them reports it done.
    _callHandlers.push_back(remote->getSpecialOffers.OnComplete(
        [this](const std::vector<nlohmann::json>& templates) { OnTemplates(templates); }));
    _callHandlers.push_back(remote->getSpecialOffers.OnError(
        [this](const kernel::WebError& error) { OnTemplatesFailed(error); }));
    remote->GetSpecialOffers();
}

void SpecialOffersManager::DeInitializeSelf() {
    _callHandlers.clear();
    _allInitialized = false;
    _showNotification = false;
    IsInitializedSelf(false);
}

void SpecialOffersManager::OnTemplates(const std::vector<nlohmann::json>& templates) {
    std::vector<VOSpecialOfferTemplate> read;
    for (const nlohmann::json& record : templates) {
        // The try sits inside the loop, so one unreadable record costs only itself and the
        // remaining templates are still kept.
        try {
            read.push_back(ReadSpecialOfferTemplate(record));
        } catch (const std::exception& e) {
            platform::EngineLog::Error(std::string("[SpecialOffers] skipped an offer template: ") + e.what());
        }
    }
    kernel::Logger::Log("[SpecialOffers] " + std::to_string(read.size()) + " offer templates",
                        kernel::LogLevel::Trace);
    _specialOffersTemplates = std::move(read);
    IsInitializedSelf(true);
}

void SpecialOffersManager::OnTemplatesFailed(const kernel::WebError& error) {
    kernel::Logger::Log(error);
    // With TemplateRetries at 2, failures at counts 1 and 2 each send another request; the third
    // failure finds the count at 3 and gives up. That makes three requests at most.
    if (_templateAttempts <= TemplateRetries) {
        // If the payment service can't be resolved, control falls through to the giving-up path
        // even with retries left, so that initialization still finishes.
        if (server::MirelonInternalPaymentService* remote = _remote.Get()) {
            ++_templateAttempts;
            remote->GetSpecialOffers();
            return;
        }
    }
    // Start-up waits for this service: without templates no offer can be shown or bought.
    platform::EngineLog::Error("[SpecialOffers] getSpecialOffers failed " +
                               std::to_string(_templateAttempts) + " times: no special offers this session");
    _specialOffersTemplates.emplace();
    IsInitializedSelf(true);
}

bool SpecialOffersManager::StarterpackCurrent() const {
    const IOfferStarterpackGate* gate = _starterpack.Get();
    // A missing gate counts as no starter pack, so offers are not held back by it.
    return gate != nullptr && gate->HasCurrentStarterpack();
}

bool SpecialOffersManager::Unlocked() const {
    const server::IUnlockManager* unlocks = _unlocks.Get();
    // The opposite default to the gate's: without an unlock manager the feature counts as locked,
    // which also makes Gated() true.
    return unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::specialoffers);
}

bool SpecialOffersManager::Gated() const {
    return StarterpackCurrent() || !Unlocked();
}

void SpecialOffersManager::Publish() {
    _bus->Publish(SpecialOffersChangedMessage(_sender, _activeSpecialOffers));
}

void SpecialOffersManager::OnUserReceived(const std::shared_ptr<server::User>& user) {
    if (user == nullptr) {
        return;
    }
    const nlohmann::json& offers = user->SpecialOffers();
    // Only a null value means that the record carries no offers and leads to a fetch. An empty
    // array counts as present and goes through the normal set-up.
    const bool present = !offers.is_null();
    if (platform::RoutineHost* routines = _routines.Get()) {
        routines->Start(SetupAtEndOfFrame(_alive, this, offers, present));
    } else {
        SetupOffers(offers, present);
    }
}

void SpecialOffersManager::SetupOffers(const nlohmann::json& recordOffers, bool present) {
    // Checked when the set-up runs, not when the record arrived, so a starter pack that appears
    // before the end of the frame still blocks it. The active list is left as it was.
    if (Gated()) {
        return;
    }
    if (!present) {
        FetchCurrentOffers();
        return;
    }
    SpecialOfferList offers = ReadSpecialOffers(recordOffers);
    // Offers without an expiration time are dropped before the sort, which orders by that value.
    std::erase_if(offers,
                  [](const std::shared_ptr<VOSpecialOffer>& offer) { return !offer->OfferExpirationTime; });
    SortInExpiryOrder(offers, _clock);
    _activeSpecialOffers = std::move(offers);
    Publish();
    // Only the first offer to expire decides. If it is not new but the second one is, no popup
    // opens.
    if (!_activeSpecialOffers.empty() && _activeSpecialOffers.front()->IsNew) {
        ShowSpecialOfferNotification();
    }
}

void SpecialOffersManager::OnFeatureUnlocked(std::int32_t feature) {
    if (feature == static_cast<std::int32_t>(server::UnlockFeature::specialoffers) && !StarterpackCurrent()) {
        FetchCurrentOffers();
    }
}

void SpecialOffersManager::OnStarterpackUpdated(bool packCurrent) {
    if (packCurrent) {
        platform::EngineLog::Info("[SpecialOffers] a starter pack is on offer: the special offers wait");
        // Besides emptying the list this publishes it, so listeners learn that no offer is left.
        ClearAllSpecialOffers();
    } else if (_allInitialized && Unlocked()) {
        platform::EngineLog::Info("[SpecialOffers] no starter pack on offer: fetching the current offers");
        FetchCurrentOffers();
    }
}

void SpecialOffersManager::OnAllInitialized() {
    // Must be set before the call below; otherwise ShowSpecialOfferNotification would just
    // remember the popup again.
    _allInitialized = true;
    if (_showNotification) {
        _showNotification = false;
        ShowSpecialOfferNotification();
    }
}

server::IActionFactory* SpecialOffersManager::Actions() const {
    return _actions.Get();
}

void SpecialOffersManager::FetchCurrentOffers() {
    auto command = std::make_shared<GetCurrentSpecialOffersCommand>(*this);
    if (!command->Execute().Ok()) {
        platform::EngineLog::Warning("[SpecialOffers] getCurrentOffers was refused");
    }
}

void SpecialOffersManager::ReportExpired(const SpecialOfferList& offers) {
    // An empty list sends no command, so callers need not check first.
    if (offers.empty()) {
        return;
    }
    auto command = std::make_shared<SpecialOfferExpiredCommand>(*this, offers);
    if (!command->Execute().Ok()) {
        platform::EngineLog::Warning("[SpecialOffers] specialOfferExpired was refused");
    }
}

void SpecialOffersManager::AddSpecialOffers(const SpecialOfferList& specialOffers) {
    // Kept in expiry order whatever the source: the HUD's expiry check reads the first offer.
    SpecialOfferList offers = specialOffers;
    SortInExpiryOrder(offers, _clock);
    // The given list replaces the active one and is not merged: with A and B active, adding only C
    // leaves only C.
    _activeSpecialOffers = std::move(offers);
    Publish();
    // Unlike SetupOffers, this asks for the popup whether or not the first offer is marked new.
    if (!_activeSpecialOffers.empty()) {
        ShowSpecialOfferNotification();
    }
}

void SpecialOffersManager::RemoveSpecialOffer(const std::string& specialOfferId) {
    const auto it = std::find_if(_activeSpecialOffers.begin(), _activeSpecialOffers.end(),
                                 [&specialOfferId](const std::shared_ptr<VOSpecialOffer>& offer) {
                                     return offer->Id == specialOfferId;
                                 });
    // An unknown id changes nothing, so nothing is published either.
    if (it == _activeSpecialOffers.end()) {
        return;
    }
    _activeSpecialOffers.erase(it);
    Publish();
}

void SpecialOffersManager::ClearAllSpecialOffers() {
    _activeSpecialOffers.clear();
    Publish();
}

// Returns null both before the templates have arrived and for an unknown id. The pointer leads
// into the template vector and is valid only until OnTemplates or a final failure replaces it, so
// look it up again instead of storing it.
const VOSpecialOfferTemplate* SpecialOffersManager::GetTemplate(const std::string& id) const {
    if (!_specialOffersTemplates) {
        return nullptr;
    }
    const auto it = std::find_if(_specialOffersTemplates->begin(), _specialOffersTemplates->end(),
                                 [&id](const VOSpecialOfferTemplate& templ) { return templ.Id == id; });
    return it != _specialOffersTemplates->end() ? &*it : nullptr;
}

void SpecialOffersManager::ShowSpecialOfferNotification() {
    if (StarterpackCurrent() || _activeSpecialOffers.empty() || !Unlocked()) {
        return;
    }
    if (!_allInitialized) {
        // Only the wish is remembered, not the offer. OnAllInitialized calls this method again,
        // which repeats the gate checks and takes whichever offer is first by then.
        _showNotification = true;
        return;
    }
    const std::shared_ptr<VOSpecialOffer>& first = _activeSpecialOffers.front();
    if (GetTemplate(first->Id.ToString()) == nullptr) {
        platform::EngineLog::Warning("[SpecialOffers] offer " + first->Id.ToString() +
                                     " has no template: no popup");
        return;
    }
    auto data = std::make_shared<SpecialOfferNotificationData>(
        kernel::NotificationConfig(PopupType, {}), server::LocaText(_loca.Get(), "popup_special_offer_title"),
        "", true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->ActiveSpecialOffer = first;
    kernel::Logger::Log("[SpecialOffers] showing offer " + first->Id.ToString(), kernel::LogLevel::Log);
    _bus->Publish(kernel::ShowPopupMessage(_sender, PopupType, std::move(data),
                                           kernel::ShowPopupOptions{0.0f, false, false}));
}

void SpecialOffersManager::BuySpecialOffer(const std::shared_ptr<VOSpecialOffer>& specialOffer,
                                           OfferWorldPosition worldPosition) {
    if (specialOffer == nullptr) {
        return;
    }
    const VOSpecialOfferTemplate* templ = GetTemplate(specialOffer->Id.ToString());
    if (templ == nullptr) {
        platform::EngineLog::Error("[SpecialOffers] offer " + specialOffer->Id.ToString() +
                                   " has no template and cannot be bought");
        return;
    }
    // This request serves only the price check before the popup; ConfirmPurchase builds its own.
    auto request = std::make_shared<BuySpecialOfferRequest>(*this, specialOffer, *templ, worldPosition);
    if (!request->ValidatePrice(false)) {
        return;
    }
    // The popup's button can outlive the manager, so its handler carries a weak pointer next to
    // this.
    std::weak_ptr<bool> alive = _alive;
    kernel::NotificationButton yes(server::LocaText(_loca.Get(), "alert_button_yes"),
                                   [this, alive, specialOffer, worldPosition](kernel::INotification& popup) {
                                       // The handler closes the popup itself, hence CloseOnClick =
                                       // false, and does so even when the manager is gone.
                                       popup.Close();
                                       if (alive.lock()) {
                                           ConfirmPurchase(specialOffer, worldPosition);
                                       }
                                   },
                                   {.CloseOnClick = false});
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig(ConfirmationPopupType, {std::move(yes)}),
        server::LocaText(_loca.Get(), "popup_buy_special_offer_title"),
        server::LocaText(_loca.Get(), "popup_buy_special_offer_description"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->Price = templ->BasePrice;
    _bus->Publish(kernel::ShowPopupMessage(_sender, ConfirmationPopupType, std::move(data)));
}

void SpecialOffersManager::ConfirmPurchase(const std::shared_ptr<VOSpecialOffer>& offer,
                                           OfferWorldPosition position) {
    // Looked up again by id because time passes while the popup is open; the button carries the
    // offer but no template pointer, which could have gone stale. The price is checked again for
    // the same reason.
    const VOSpecialOfferTemplate* templ = GetTemplate(offer->Id.ToString());
    if (templ == nullptr) {
        return;
    }
    auto request = std::make_shared<BuySpecialOfferRequest>(*this, offer, *templ, position);
    if (!request->ValidatePrice(false)) {
        return;
    }
    // The payment manager runs the request when there is one; otherwise the request executes
    // itself, and a refusal is only logged.
    if (server::IPaymentManager* payment = _payment.Get()) {
        payment->ExecuteRequest(*request);
    } else if (!request->Execute().Ok()) {
        platform::EngineLog::Warning("[SpecialOffers] buySpecialOffer was refused");
    }
}

} // namespace mirelon::boosters
