#include "features/products/dna/DnaNotification.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/widgets/Displays.h"

#include <memory>

namespace mirelon::features {

namespace {

template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

DnaOffer DnaOfferOf(std::int32_t count, std::int32_t required, std::int64_t amberForOne) {
    DnaOffer offer;
    offer.Trade = count >= 1;
    offer.TradeAmber = amberForOne;
    offer.PartCount = std::to_string(count) + "/" + std::to_string(required);
    return offer;
}

std::optional<std::string> DNANotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const DNANotificationData*>(&data) == nullptr) {
        return std::string("a DNA part stack");
    }
    return BaseNotification::MissingRequirement(data);
}

void DNANotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_btnTrade != nullptr) {
        _btnTrade->OnClick().AddListener([this] { TradeForAmber(); });
    }
    if (_btnCompleteAmber != nullptr) {
        _btnCompleteAmber->OnClick().AddListener([this] { CompleteWithAmber(); });
    }
    if (_btnCompletePremium != nullptr) {
        _btnCompletePremium->OnClick().AddListener([this] { CompleteWithPremium(); });
    }
}

VOWarehouseProduct* DNANotification::Stack() const {
    const auto* manager =
        dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    return manager != nullptr && !_stackId.empty() ? manager->GetWarehouseProductByMongoId(_stackId)
                                                   : nullptr;
}

void DNANotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const DNANotificationData*>(_data.get());
    _stackId = data != nullptr ? data->StackId : std::string();
    VOWarehouseProduct* stack = Stack();
    const auto* part = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (part == nullptr || !part->ConvertibleData()) {
        platform::EngineLog::Warning("[DNA] no part stack " + _stackId + " for the popup");
        Close();
        return;
    }
    if (_productDetailViewModel != nullptr) {
        _productDetailViewModel->WarehouseProduct = stack;
        _productDetailViewModel->ShowDetailView = true;
        _productDetailViewModel->Product(part);
    }
    const auto* events = ServiceOf<IDnaBoosterEvents>(_serviceLocator);
    const IDnaBoosterEvent* event = events != nullptr ? events->ActiveBoosterEvent() : nullptr;
    _offer = DnaOfferOf(stack->StackCount, part->ConvertibleData()->RequiredAmount,
                        DnaMillingAmber(*part, 1, event));
    if (_partCount != nullptr) {
        _partCount->SetText(_offer.PartCount);
    }
    if (_tradeAmber != nullptr) {
        _tradeAmber->SetText(std::to_string(_offer.TradeAmber));
    }
    if (_btnTrade != nullptr) {
        _btnTrade->SetInteractable(_offer.Trade);
    }
    if (_amberPrice != nullptr) {
        _amberPrice->VoPrice(CompletePartsCommand::GetPrice(*stack));
    }
    if (_premiumPrice != nullptr) {
        _premiumPrice->VoPrice(CompletePartsCommand::GetPremiumPrice(*stack));
    }
}

void DNANotification::TradeForAmber() {
    VOWarehouseProduct* stack = Stack();
    Close();
    if (stack == nullptr || stack->StackCount < 1) {
        return;
    }
    std::make_shared<ConvertPartToAmberCommand>(*stack, 1)->Execute();
}

void DNANotification::CompleteWithAmber() {
    Complete(false);
}

void DNANotification::CompleteWithPremium() {
    Complete(true);
}

void DNANotification::Complete(bool premium) {
    VOWarehouseProduct* stack = Stack();
    Close();
    auto* payments = ServiceOf<server::IPaymentManager>(_serviceLocator);
    if (stack == nullptr || payments == nullptr) {
        return;
    }
    auto complete = std::make_shared<CompletePartsCommand>(*stack, premium);
    payments->ExecuteRequest(*complete);
}

void RegisterDnaNotification(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DNANotification>(registry, "DNANotification");
}

} // namespace mirelon::features
