/*
 * Sells the immediate end of a construction. The price is worked out from the remaining time while
 * the request is being built; validation then looks at the module's current state, execution
 * finishes the construction through the module and ConstructionFinishing, and the effects routine
 * opens the baby window if the finish steps reported a baby.
 */
#include "park/construction/AccelerateConstructionRequest.h"

#include "park/construction/ConstructionModule.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/IPaymentManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace mirelon::park {

namespace {

// Without a matching buy option the payment base receives a null price.
std::unique_ptr<server::IBasePrice> PriceOf(const ConstructionModule& module) {
    if (auto price = AccelerateConstructionRequest::CalcPrice(module)) {
        return std::make_unique<server::VOPrice>(*price);
    }
    return nullptr;
}

} // namespace

AccelerateConstructionRequest::AccelerateConstructionRequest(ConstructionModule& module)
    : BasePaymentRequest(PriceOf(module), 1), _finishing(module) {}

std::string AccelerateConstructionRequest::BuyOptionName(const ConstructionModule& module) {
    std::string kind = module.CommandName();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return server::buyoptions::FinishConstructionPrefix + kind + server::buyoptions::FinishConstructionSuffix;
}

// A missing payment manager and an unknown option end the same way: the name is logged and there
// is no price.
std::optional<server::VOPrice> AccelerateConstructionRequest::CalcPrice(const ConstructionModule& module) {
    server::IPaymentManager* payment = module.Dependencies().Payment;
    const std::string name = BuyOptionName(module);
    const std::optional<server::VOPrice> option =
        payment != nullptr ? payment->GetBuyOption(name) : std::nullopt;
    if (!option) {
        platform::EngineLog::Error("[Construction] Unknown BuyOption " + name);
        return std::nullopt;
    }
    // A started hour counts whole; single precision as the server reckons it.
    const float hours = std::ceil(static_cast<float>(module.RemainingSeconds()) / 60.0f / 60.0f);
    // With 3601 seconds left the hours round up to 2, so an option price of 5 costs 10; with 3600
    // left it is 1 hour and costs 5. At 0 seconds the price would be 0, but ValidatePaidCommand
    // refuses that case.
    return server::VOPrice(static_cast<std::uint32_t>(hours) * option->Price(), option->Currency());
}

std::string AccelerateConstructionRequest::CommandName() const {
    return "accelerate" + _finishing.CommandName();
}

void AccelerateConstructionRequest::ShowConfirmation(const std::string& title, const std::string& content,
                                                     const std::string& productImage,
                                                     const std::string& additionalImage,
                                                     std::function<void()> onConfirmed) {
    ShowConfirmationPopup(
        title, content, std::move(onConfirmed), productImage, "fast_forward", additionalImage,
        [](kernel::INotification&) {}, "alert_button_yes", false, false, "", "", false);
}

server::CommandResult AccelerateConstructionRequest::ValidatePaidCommand() const {
    if (!_finishing.Placed()) {
        return server::CommandResult::Refused("the construction belongs to no placed object",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    // The module is looked up again because it can be gone by now, and the null test has to stay
    // first as the other two dereference it. One that waits for its finish animation counts as
    // already finished, so it cannot be paid for again.
    const ConstructionModule* module = _finishing.Module();
    if (module == nullptr || !module->UnderConstruction() || module->WaitingForFinishAnimation()) {
        return server::CommandResult::Refused("the object is not under construction",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    // Its time is up: it is finished by a tap, and the server takes no hurry of it.
    if (module->RemainingSeconds() < 1) {
        return server::CommandResult::Refused("the construction's time is up",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void AccelerateConstructionRequest::ExecutePaidCommand() {
    if (ConstructionModule* module = _finishing.Module()) {
        module->AccelerateAndFinishConstruction();
    }
    // The finish steps run even when the module is gone. Their result decides whether "baby" is
    // among the sent fields and whether PlayExecutionEffects goes on to open the window.
    _isBaby = _finishing.ApplyFinishSteps(_statistics);
}

platform::Routine AccelerateConstructionRequest::PlayExecutionEffects() {
    if (!_isBaby) {
        co_return;
    }
    // The routine is suspended for seconds and uses members afterwards; this local shared pointer
    // lives in the coroutine frame and keeps the request alive until then.
    const auto self = shared_from_this();
    co_await platform::WaitSeconds(BabyWindowDelaySeconds);
    _finishing.OpenBabyWindow(self, _messageBus, _statistics);
}

} // namespace mirelon::park
