#include "park/construction/AccelerateConstructionRequest.h"

#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/ConstructionSeams.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/account/IStatistics.h"
#include "server/seams/IAction.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace mirelon::park {

namespace {

constexpr const char* kFrozenFinished = "frozen_finished";

std::unique_ptr<server::IBasePrice> PriceOf(const ConstructionModule& module) {
    if (auto price = AccelerateConstructionRequest::CalcPrice(module)) {
        return std::make_unique<server::VOPrice>(*price);
    }
    return nullptr;
}

} // namespace

AccelerateConstructionRequest::AccelerateConstructionRequest(ConstructionModule& module)
    : BasePaymentRequest(PriceOf(module), 1), _module(module) {
    if (world::GameEntity* owner = module.Owner()) {
        _entity = owner->shared_from_this();
        if (const world::IParkObjectDataProvider* data = owner->Data()) {
            _instanceId = data->Id();
            _templateId = data->TemplateId();
        }
    }
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _babyActions = locator->GetService<IChangeToBabyActionFactory>();
    }
}

std::string AccelerateConstructionRequest::BuyOptionName(const ConstructionModule& module) {
    std::string kind = module.CommandName();
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "finish_" + kind + "_base";
}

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
    return server::VOPrice(static_cast<std::uint32_t>(hours) * option->Price(), option->Currency());
}

std::string AccelerateConstructionRequest::CommandName() const {
    return "accelerate" + _module.CommandName();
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
    if (!_entity || _instanceId.empty()) {
        return server::CommandResult::Refused("the construction belongs to no placed object",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    if (!_module.UnderConstruction() || _module.WaitingForFinishAnimation()) {
        return server::CommandResult::Refused("the object is not under construction",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void AccelerateConstructionRequest::ExecutePaidCommand() {
    _module.AccelerateAndFinishConstruction();
    if (_module.IsAnimalConstruction()) {
        if (_statistics == nullptr || _statistics->GetStatValue(kFrozenFinished) <= 0) {
            if (_babyActions != nullptr) {
                if (auto action = _babyActions->CreateChangeToBabyAction(_templateId)) {
                    server::GlobalActionParams globalParams;
                    action->Execute(globalParams);
                }
            } else {
                platform::EngineLog::Warning("[Construction] No baby action: " + _instanceId +
                                             " becomes a baby with the server's answer");
            }
            _isBaby = true;
        }
    } else if (_entity->HasModule<world::IEnclosureContainerModule>()) {
        if (auto* pin = _entity->GetModule<IAddAnimalPin>()) {
            pin->ShowAddDinoPin();
        }
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(_templateId + "_finished", 1);
    }
}

platform::Routine AccelerateConstructionRequest::PlayExecutionEffects() {
    if (!_isBaby) {
        co_return;
    }
    const auto self = shared_from_this();
    co_await platform::WaitSeconds(BabyWindowDelaySeconds);
    if (_messageBus != nullptr) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        options.WindowAction =
            nlohmann::json{{"new_babies", nlohmann::json::array({_instanceId})}, {"was_frozen", true}}.dump();
        _messageBus->Publish(kernel::Navigate(self, "BabyWindow", kernel::NavigateAction::Show, options));
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(kFrozenFinished, 1);
    }
}

} // namespace mirelon::park
