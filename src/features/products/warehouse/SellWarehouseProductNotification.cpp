/*
 * Runs the popup that sells units of one warehouse stack and, for animals, sets units free.
 * ProcessData finds the stack by its id, works out the unit price and unit XP, and hands the
 * starting counts to ShowCounts. Buttons and typed text then go through WithSellCount or
 * WithFreeCount, which clamp a request, and back into ShowCounts, where counts, labels and button
 * states change together. SellAndFree closes the popup, looks the stack up again and runs the sale
 * command before the freeing command.
 */
#include "features/products/warehouse/SellWarehouseProductNotification.h"

#include "features/breeding/AnimalCommands.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductRecords.h"
#include "features/products/ProductViews.h"
#include "features/products/SellItemCommand.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <memory>

namespace mirelon::features {

namespace {

// A null locator gives a null service, so callers need just one null test for both cases.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

SellFreeCounts WithSellCount(SellFreeCounts counts, std::int64_t requested) {
    // The floor of 0 matters: std::clamp needs its lower bound to be no greater than its upper
    // one, and a negative room would break that. With Stack 10 and Free 3 the room is 7, so a
    // request for 9 sells 7 and a request for -1 sells 0.
    const std::int32_t room = std::max(0, counts.Stack - counts.Free);
    counts.Sell = static_cast<std::int32_t>(std::clamp<std::int64_t>(requested, 0, room));
    return counts;
}

SellFreeCounts WithFreeCount(SellFreeCounts counts, std::int64_t requested) {
    // A stack that is not an animal has no room at all, so its free count stays 0 whatever is
    // requested.
    const std::int32_t room = counts.Animal ? std::max(0, counts.Stack - counts.Sell) : 0;
    counts.Free = static_cast<std::int32_t>(std::clamp<std::int64_t>(requested, 0, room));
    return counts;
}

// A plus button is on while the two counts together leave a unit over. For an animal stack of 5
// with Sell 3 and Free 2 both plus buttons are off and both minus buttons are on.
SellFreeButtons SellFreeButtonsOf(const SellFreeCounts& counts) {
    SellFreeButtons buttons;
    buttons.SellPlus = counts.Sell < counts.Stack - counts.Free;
    buttons.SellMinus = counts.Sell > 0;
    buttons.FreePlus = counts.Animal && counts.Free < counts.Stack - counts.Sell;
    buttons.FreeMinus = counts.Free > 0;
    buttons.Confirm = counts.Sell >= 1 || counts.Free > 0;
    return buttons;
}

std::int64_t SellFreeTotal(std::int32_t unit, std::int32_t count) {
    // The unit is widened before the multiplication: 50,000 times 50,000 is 2,500,000,000, which a
    // 32-bit product could not hold.
    return static_cast<std::int64_t>(std::max(unit, 0)) * std::max(count, 0);
}

std::optional<std::int64_t> ParseSellCount(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so the check against end turns down
    // "12a" rather than reading it as 12. A leading space or plus sign and a number too big for 64
    // bits come back as errors.
    if (text.empty() || error != std::errc() || at != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string>
SellWarehouseProductNotification::MissingRequirement(const kernel::INotificationData& data) const {
    // Casting the address gives null for another data type, where casting the reference would
    // throw. Later steps rely on this type for the stack id.
    if (dynamic_cast<const SellWarehouseProductNotificationData*>(&data) == nullptr) {
        return std::string("a warehouse stack to sell");
    }
    return BaseNotification::MissingRequirement(data);
}

void SellWarehouseProductNotification::OnAwake() {
    BaseNotification::OnAwake();
    // Buttons left unset in the layout are skipped. The listeners are added here and not in
    // ProcessData, where a second run would add them again and make one click count twice.
    const auto bind = [](platform::Button* button, std::function<void()> action) {
        if (button != nullptr) {
            button->OnClick().AddListener(std::move(action));
        }
    };
    bind(_minusButton, [this] { DecreaseSellCount(); });
    bind(_plusButton, [this] { IncreaseSellCount(); });
    bind(_freeMinusButton, [this] { DecreaseFreeCount(); });
    bind(_freePlusButton, [this] { IncreaseFreeCount(); });
    bind(_btnSell, [this] { SellAndFree(); });
}

// Looks the stack up afresh on each call, so no record pointer is kept between opening and
// confirming. Callers must handle null, which also covers an empty id and a manager of another
// type.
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
    // The product is null whenever the stack is, so testing it first keeps the read of StackCount
    // from touching a null stack.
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
    // its level; and the XP the freeing command grants per unit.
    const auto* constants = ServiceOf<kernel::IGameConstants>(_serviceLocator);
    // Without the constants service or the constant the factor stays 0.
    const float factor =
        constants != nullptr && constants->HasConstant(SellItemCommand::LevelSellFactorConstant)
            ? constants->GetNumber(SellItemCommand::LevelSellFactorConstant)
            : 0.0f;
    // Kept apart from _unitPrice because the sale command is given this shop price, while the
    // raised price feeds the total and its display.
    _shopSellPrice = product->Shop() ? product->Shop()->SellPrice : 0;
    _unitPrice = CalculateAnimalSellPrice(_shopSellPrice, product->ShopCategory(), stack->Info(), factor);
    const bool animal = (product->ShopCategory() & static_cast<std::uint32_t>(ShopCategories::animal)) != 0;
    const park::WarehouseProductInfo* info = stack->Info();
    // Missing info or a level below 1 counts as level 1.
    const std::int32_t level = info != nullptr ? std::max(1, info->Level()) : 1;
    _unitXp = animal && constants != nullptr ? CalcFreeXp(level, product->PlacementXp(), *constants) : 0;
    if (_freeContainer != nullptr) {
        _freeContainer->SetActive(animal);
    }
    // Must be cleared before ShowCounts, which reads it to decide whether the sell button can be
    // pressed.
    _confirmed = false;
    ShowCounts(SellFreeCounts{stack->StackCount, 0, 0, animal});
}

// The one place that stores new counts. _buttons is derived in the same step because SellAndFree
// trusts _buttons.Confirm instead of checking the counts again.
void SellWarehouseProductNotification::ShowCounts(SellFreeCounts counts) {
    _counts = counts;
    _buttons = SellFreeButtonsOf(_counts);
    if (_countText != nullptr) {
        _countText->SetText(std::to_string(_counts.Sell));
    }
    if (_freeCountText != nullptr) {
        _freeCountText->SetText(std::to_string(_counts.Free));
    }
    if (_xpText != nullptr) {
        _xpText->SetText(std::to_string(Xp()));
    }
    if (_priceDisplay != nullptr) {
        // The price object gets a 32-bit amount, so a larger total is capped for display:
        // 5,000,000,000 shows as 4,294,967,295. Total() itself keeps the full value.
        const auto shown = static_cast<std::uint32_t>(
            std::min<std::int64_t>(Total(), std::numeric_limits<std::uint32_t>::max()));
        _priceDisplay->VoPrice(server::VOPrice(shown, server::Currency::Default, true));
    }
    const auto interactable = [](platform::Button* button, bool on) {
        if (button != nullptr) {
            button->SetInteractable(on);
        }
    };
    interactable(_minusButton, _buttons.SellMinus);
    interactable(_plusButton, _buttons.SellPlus);
    interactable(_freeMinusButton, _buttons.FreeMinus);
    interactable(_freePlusButton, _buttons.FreePlus);
    interactable(_btnSell, _buttons.Confirm && !_confirmed);
}

void SellWarehouseProductNotification::IncreaseSellCount() {
    // Stepping in 64 bits can't overflow, and a step past the limit is clamped back to the same
    // count.
    ShowCounts(WithSellCount(_counts, static_cast<std::int64_t>(_counts.Sell) + 1));
}

void SellWarehouseProductNotification::DecreaseSellCount() {
    ShowCounts(WithSellCount(_counts, static_cast<std::int64_t>(_counts.Sell) - 1));
}

void SellWarehouseProductNotification::IncreaseFreeCount() {
    ShowCounts(WithFreeCount(_counts, static_cast<std::int64_t>(_counts.Free) + 1));
}

void SellWarehouseProductNotification::DecreaseFreeCount() {
    ShowCounts(WithFreeCount(_counts, static_cast<std::int64_t>(_counts.Free) - 1));
}

void SellWarehouseProductNotification::OnChangedSellCount(const std::string& text) {
    // Text that doesn't parse, or that equals the current count, changes nothing. Typing 15 for a
    // stack of 10 with 2 set free gives 8.
    if (const std::optional<std::int64_t> typed = ParseSellCount(text); typed && *typed != _counts.Sell) {
        ShowCounts(WithSellCount(_counts, *typed));
    }
}

void SellWarehouseProductNotification::OnChangedFreeCount(const std::string& text) {
    if (const std::optional<std::int64_t> typed = ParseSellCount(text); typed && *typed != _counts.Free) {
        ShowCounts(WithFreeCount(_counts, *typed));
    }
}

void SellWarehouseProductNotification::SellAndFree() {
    if (_confirmed || !_buttons.Confirm) {
        return;
    }
    // Set before anything else runs, so a second click returns at the check above.
    _confirmed = true;
    // The counts and amounts are copied before Close, so the commands and log lines use what the
    // player confirmed. _stackId and _shopSellPrice are still read from the popup afterwards and
    // must outlast that call.
    const SellFreeCounts counts = _counts;
    const std::int64_t total = Total();
    const std::int64_t xp = Xp();
    Close();
    VOWarehouseProduct* stack = Stack();
    const auto* product = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (product == nullptr) {
        platform::EngineLog::Warning("[Warehouse] stack " + _stackId + " is gone; nothing sold or freed");
        return;
    }
    // Copied as text because the freeing log needs it after the sale, when the product pointer may
    // be stale.
    const std::string productId = product->Id().ToString();
    if (counts.Sell > 0) {
        platform::EngineLog::Info("[Warehouse] selling " + std::to_string(counts.Sell) + " of " + productId +
                                  " for " + std::to_string(total) + " coins");
        // The command checks the count against the stack again and refuses a sale past it.
        std::make_shared<SellItemCommand>(*stack, *product, _shopSellPrice, counts.Sell, std::nullopt)
            ->Execute();
    }
    if (counts.Free > 0) {
        // The sale may have replaced or emptied the stack record: look it up again.
        VOWarehouseProduct* left = Stack();
        // The sale has already been sent at this point, so a missing stack skips just the freeing.
        if (left == nullptr) {
            platform::EngineLog::Warning("[Warehouse] stack " + _stackId + " is gone; nothing freed");
            return;
        }
        platform::EngineLog::Info("[Warehouse] freeing " + std::to_string(counts.Free) + " of " + productId +
                                  " for " + std::to_string(xp) + " XP");
        std::make_shared<FreeAnimalCommand>(*left, counts.Free, std::nullopt)->Execute();
    }
}

void RegisterSellWarehouseProductNotification(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<SellWarehouseProductNotification>(registry,
                                                                  "SellWarehouseProductNotification");
}

} // namespace mirelon::features
