#pragma once

#include "boosters/offers/ISpecialOffersManager.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/loop/RoutineHost.h"
#include "server/seams/IEffectAnchors.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class ILoca;
struct WebError;
} // namespace mirelon::kernel
namespace mirelon::server {
class IActionFactory;
class IPaymentManager;
class IUnlockManager;
class MirelonInternalPaymentService;
class User;
} // namespace mirelon::server

namespace mirelon::boosters {

// Special offers: time-limited reward bundles at a reduced price. The server decides which
// offers a player has; the manager keeps them in expiry order, announces every change, opens the
// offer popup and runs the feature's three commands. Offers exist only while "specialoffers" is
// unlocked and no starter pack is current.
class SpecialOffersManager : public kernel::InitializableService, public ISpecialOffersManager {
public:
    static constexpr const char* PopupType = "SpecialOfferNotification";
    static constexpr const char* ConfirmationPopupType = "SpecialOfferConfirmationNotification";
    // Template requests after the first before the manager starts without templates.
    static constexpr int TemplateRetries = 2;

    using Inject = kernel::Inject<kernel::IMessageBus, kernel::Later<server::IPaymentManager>,
                                  kernel::Later<server::MirelonInternalPaymentService>,
                                  kernel::Later<server::IUnlockManager>, kernel::Optional<kernel::DateUtils>,
                                  kernel::Later<server::IActionFactory>, kernel::Later<kernel::ILoca>,
                                  kernel::Later<IOfferStarterpackGate>, kernel::Later<platform::RoutineHost>,
                                  kernel::Later<server::IEffectAnchors>>;
    SpecialOffersManager(kernel::IMessageBus& bus, kernel::Later<server::IPaymentManager> payment,
                         kernel::Later<server::MirelonInternalPaymentService> remote,
                         kernel::Later<server::IUnlockManager> unlocks, const kernel::DateUtils* clock,
                         kernel::Later<server::IActionFactory> actions = {},
                         kernel::Later<kernel::ILoca> loca = {},
                         kernel::Later<IOfferStarterpackGate> starterpack = {},
                         kernel::Later<platform::RoutineHost> routines = {},
                         kernel::Later<server::IEffectAnchors> anchors = {});
    ~SpecialOffersManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    void AddSpecialOffers(const SpecialOfferList& specialOffers) override;
    void RemoveSpecialOffer(const std::string& specialOfferId) override;
    void ClearAllSpecialOffers() override;
    const VOSpecialOfferTemplate* GetTemplate(const std::string& id) const override;
    void ShowSpecialOfferNotification() override;
    void BuySpecialOffer(const std::shared_ptr<VOSpecialOffer>& specialOffer,
                         OfferWorldPosition worldPosition) override;
    const SpecialOfferList& ActiveOffers() const override { return _activeSpecialOffers; }

    // Handlers, public for the tests that drive them.
    void OnTemplates(const std::vector<nlohmann::json>& templates);
    void OnTemplatesFailed(const kernel::WebError& error);
    // Runs SetupOffers at the end of the frame, after the record's other readers.
    void OnUserReceived(const std::shared_ptr<server::User>& user);
    void SetupOffers(const nlohmann::json& recordOffers, bool present);
    void OnAllInitialized();
    void OnStarterpackUpdated(bool packCurrent);
    void OnFeatureUnlocked(std::int32_t feature);

    // Sends "getCurrentOffers" (instant).
    void FetchCurrentOffers();
    // Sends "specialOfferExpired" for these offers, marking each and removing it at once.
    void ReportExpired(const SpecialOfferList& offers);
    const kernel::DateUtils* Clock() const { return _clock; }
    server::IActionFactory* Actions() const;
    // Where the bought rewards' effects start; none in a headless test.
    const server::IEffectAnchors* Anchors() const { return _anchors.Get(); }
    // The host of the set-up one frame late and of the rewards' effects; without one the set-up
    // runs at once.
    platform::RoutineHost* Routines() const { return _routines.Get(); }
    bool AllInitialized() const { return _allInitialized; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    bool Gated() const;
    bool StarterpackCurrent() const;
    bool Unlocked() const;
    void Publish();
    void ConfirmPurchase(const std::shared_ptr<VOSpecialOffer>& offer, OfferWorldPosition position);

    kernel::Later<server::IPaymentManager> _payment;
    kernel::Later<server::MirelonInternalPaymentService> _remote;
    kernel::Later<server::IUnlockManager> _unlocks;
    const kernel::DateUtils* _clock;
    kernel::Later<server::IActionFactory> _actions;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<IOfferStarterpackGate> _starterpack;
    kernel::Later<platform::RoutineHost> _routines;
    kernel::Later<server::IEffectAnchors> _anchors;
    std::optional<std::vector<VOSpecialOfferTemplate>> _specialOffersTemplates;
    SpecialOfferList _activeSpecialOffers;
    bool _allInitialized = false;
    bool _showNotification = false;
    int _templateAttempts = 0;
    std::vector<platform::Subscription> _callHandlers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::boosters
