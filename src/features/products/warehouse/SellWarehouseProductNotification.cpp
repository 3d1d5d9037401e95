#include "features/products/warehouse/SellWarehouseProductNotification.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/SellItemCommand.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

namespace mirelon::features {

namespace {

template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

SellCountState SellCountOf(std::int64_t requested, std::int32_t stackCount, std::int32_t unitPrice) {
    SellCountState state;
    if (stackCount < 1) {
        return state;
    }
    state.Count = static_cast<std::int32_t>(std::clamp<std::int64_t>(requested, 1, stackCount));
    state.Total = static_cast<std::int64_t>(std::max(unitPrice, 0)) * state.Count;
    state.MinusInteractable = state.Count > 1;
    state.PlusInteractable = state.Count < stackCount;
    state.SellInteractable = true;
    return state;
}

std::optional<std::int64_t> ParseSellCount(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string>
SellWarehouseProductNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const SellWarehouseProductNotificationData*>(&data) == nullptr) {
        return std::string("a warehouse stack to sell");
    }
    return BaseNotification::MissingRequirement(data);
}

void SellWarehouseProductNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_minusButton != nullptr) {
        _minusButton->OnClick().AddListener([this] { DecreaseCount(); });
    }
    if (_plusButton != nullptr) {
        _plusButton->OnClick().AddListener([this] { IncreaseCount(); });
    }
    if (_btnSell != nullptr) {
        _btnSell->OnClick().AddListener([this] { SellProduct(); });
    }
}

VOWarehouseProduct* SellWarehouseProductNotification::Stack() const {
    const auto* manager =
        dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    return manager != nullptr && !_stackId.empty() ? manager->GetWarehouseProductByMongoId(_stackId)
                                                   : nullptr;
}

void SellWarehouseProductNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const SellWarehouseProductNotificationData*>(_data.get());
    _stackId = data != nullptr ? data->StackId : std::string();
    VOWarehouseProduct* stack = Stack();
    const auto* product = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (product == nullptr || stack->StackCount < 1) {
        platform::EngineLog::Warning("[Warehouse] no stack " + _stackId + " with units to sell");
        Close();
        return;
    }
    if (_productDetailViewModel != nullptr) {
        _productDetailViewModel->WarehouseProduct = stack;
        _productDetailViewModel->ShowDetailView = true;
        _productDetailViewModel->Product(product);
    }
    // The same unit price the sale command charges: the shop's sell price, an animal's raised by
    // its level.
    const auto* constants = ServiceOf<kernel::IGameConstants>(_serviceLocator);
    const float factor =
        constants != nullptr && constants->HasConstant(SellItemCommand::LevelSellFactorConstant)
            ? constants->GetNumber(SellItemCommand::LevelSellFactorConstant)
            : 0.0f;
    _shopSellPrice = product->Shop() ? product->Shop()->SellPrice : 0;
    _unitPrice = CalculateAnimalSellPrice(_shopSellPrice, product->ShopCategory(), stack->Info(), factor);
    Recalculate(1);
}

void SellWarehouseProductNotification::Recalculate(std::int64_t requested) {
    const VOWarehouseProduct* stack = Stack();
    _state = SellCountOf(requested, stack != nullptr ? stack->StackCount : 0, _unitPrice);
    if (_countText != nullptr) {
        _countText->SetText(std::to_string(_state.Count));
    }
    if (_priceDisplay != nullptr) {
        const auto shown = static_cast<std::uint32_t>(
            std::min<std::int64_t>(_state.Total, std::numeric_limits<std::uint32_t>::max()));
        _priceDisplay->VoPrice(server::VOPrice(shown, server::Currency::Default, true));
    }
    if (_minusButton != nullptr) {
        _minusButton->SetInteractable(_state.MinusInteractable);
    }
    if (_plusButton != nullptr) {
        _plusButton->SetInteractable(_state.PlusInteractable);
    }
    if (_btnSell != nullptr) {
        _btnSell->SetInteractable(_state.SellInteractable);
    }
}

void SellWarehouseProductNotification::IncreaseCount() {
    Recalculate(static_cast<std::int64_t>(_state.Count) + 1);
}

void SellWarehouseProductNotification::DecreaseCount() {
    Recalculate(static_cast<std::int64_t>(_state.Count) - 1);
}

void SellWarehouseProductNotification::OnChangedCount(const std::string& text) {
    if (const std::optional<std::int64_t> typed = ParseSellCount(text); typed && *typed != _state.Count) {
        Recalculate(*typed);
    }
}

void SellWarehouseProductNotification::SellProduct() {
    VOWarehouseProduct* stack = Stack();
    const auto* product = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    const std::int32_t count = _state.Count;
    Close();
    if (product == nullptr || count < 1) {
        return;
    }
    platform::EngineLog::Info("[Warehouse] selling " + std::to_string(count) + " of " +
                              product->Id().ToString() + " for " + std::to_string(_state.Total) + " coins");
    // The command checks the count against the stack again and refuses a sale past it.
    std::make_shared<SellItemCommand>(*stack, *product, _shopSellPrice, count, std::nullopt)->Execute();
}

void RegisterSellWarehouseProductNotification(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<SellWarehouseProductNotification>(registry,
                                                                  "SellWarehouseProductNotification");
}

} // namespace mirelon::features
