#pragma once

#include "park/construction/ConstructionFinishing.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::park {

class ConstructionModule;

// Pays to finish a construction at once ("accelerate" + the kind, paid, lazy): the price is the
// buy option "finish_<kind>_base" per started hour of the time left, fixed when the request is
// made. A building or enclosure is finished with its effects, an animal's ice block breaks; the
// first frozen animal the player ever finishes becomes a baby ("baby": true) and opens the baby
// window 7 seconds later. Everything happens after the payment, so a refused payment finishes
// nothing. Refused, changing nothing, for an object that is no longer under construction.
class AccelerateConstructionRequest : public server::BasePaymentRequest<AccelerateConstructionRequest> {
public:
    static constexpr float BabyWindowDelaySeconds = ConstructionFinishing::BabyWindowDelaySeconds;

    // The module belongs to an entity, which the request keeps alive until its window has opened.
    explicit AccelerateConstructionRequest(ConstructionModule& module);

    // Hours started of the remaining whole seconds (single precision, rounded up) times the buy
    // option's amount; none when the server sent no such option.
    static std::optional<server::VOPrice> CalcPrice(const ConstructionModule& module);
    static std::string BuyOptionName(const ConstructionModule& module);

    std::string CommandName() const override;
    bool IsBaby() const { return _isBaby; }

    template <class V> void Visit(V& v) {
        v("instance_id", _finishing.InstanceId());
        if (_isBaby) {
            v("baby", _isBaby);
        }
    }

    // The paid base's confirmation, left open on confirm so the handler closes it.
    void ShowConfirmation(const std::string& title, const std::string& content,
                          const std::string& productImage, const std::string& additionalImage,
                          std::function<void()> onConfirmed);

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    platform::Routine PlayExecutionEffects() override;

private:
    ConstructionFinishing _finishing;
    bool _isBaby = false;
};

} // namespace mirelon::park
