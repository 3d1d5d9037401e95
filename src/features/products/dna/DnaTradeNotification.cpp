/*
 * Lets the player pick how many parts of one DNA stack to mill into amber and shows the gain
 * before they confirm. ProcessData stores the stack's id and the part's gain, and ReCalculateGain
 * then turns the count into a price. The buttons and the text field change the count and go back
 * through ReCalculateGain, which clamps it and redraws. TradePart hands stack and count to
 * ConvertPartToAmberCommand and closes. The free functions on top hold the arithmetic and parsing,
 * apart from any widget.
 */
#include "features/products/dna/DnaTradeNotification.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace mirelon::features {

namespace {

// Serves both as the hint's id and as the text key that Close looks up.
constexpr const char* DnaWindowHint = "advisor_hint_dna_window";

template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

// The zero test comes first, since a price of 0 would otherwise pass as an amber payment. With an
// amber price of 300, a balance of 299 gives Premium and 300 gives Amber. The premium balance is
// not looked at here.
DnaCompletionChoice ChooseDnaCompletion(const server::VOPrice& amberPrice,
                                        const server::VOPrice& premiumPrice, std::int64_t amberBalance) {
    if (amberPrice.Price() == 0) {
        return {DnaCompletionPath::AllParts, server::VOPrice()};
    }
    if (amberBalance < static_cast<std::int64_t>(amberPrice.Price())) {
        return {DnaCompletionPath::Premium, premiumPrice};
    }
    return {DnaCompletionPath::Amber, amberPrice};
}

// Counts in 64 bits so a huge typed number is clamped before it is narrowed. The top is at least 1
// because std::clamp needs low <= high: for a stack of 5, 12 becomes 5 and 0 becomes 1; for a
// stack of 0 the result is 1.
std::int32_t ClampDnaTradeCount(std::int64_t count, std::int32_t stackCount) {
    const std::int64_t top = std::max<std::int64_t>(1, stackCount);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 1, top));
}

// from_chars skips no blanks and stops at the first foreign character, so "12a" fails on the end
// test and a number beyond 64 bits fails on the error. "-3" does parse; the clamp later lifts it
// to 1.
std::optional<std::int64_t> ParseDnaCount(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// An event that names no percent gives an empty text as well.
std::string DnaSaleBadgeText(const IDnaBoosterEvent* event) {
    const std::optional<std::int32_t> bonus = event != nullptr ? event->AmberBonusPercent() : std::nullopt;
    return bonus ? "+ " + std::to_string(*bonus - 100) + "%" : std::string();
}

std::optional<std::string>
TradeDNANotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const TradeDNANotificationData*>(&data) == nullptr) {
        return std::string("a DNA part stack to trade");
    }
    return BaseNotification::MissingRequirement(data);
}

void TradeDNANotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_plusButton != nullptr) {
        _plusButton->OnClick().AddListener([this] { IncreaseCount(); });
    }
    if (_minusButton != nullptr) {
        _minusButton->OnClick().AddListener([this] { DecreaseCount(); });
    }
    if (_countInput != nullptr) {
        // Reads the field when editing ends, so half-typed numbers are not clamped under the
        // player's fingers.
        _countInput->OnEndEdit().AddListener([this](const std::string&) { OnChangedCount(); });
    }
    PublishOperation("TradePart", [this](const ui::BinderParameters&) { TradePart(); });
}

// Looks the stack up by id on each call instead of keeping a pointer between calls. The result can
// be null, so callers check it.
VOWarehouseProduct* TradeDNANotification::Stack() const {
    const auto* manager =
        dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    return manager != nullptr && !_stackId.empty() ? manager->GetWarehouseProductByMongoId(_stackId)
                                                   : nullptr;
}

const IDnaBoosterEvent* TradeDNANotification::Event() const {
    const auto* events = ServiceOf<IDnaBoosterEvents>(_serviceLocator);
    return events != nullptr ? events->ActiveBoosterEvent() : nullptr;
}

void TradeDNANotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    if (_bus != nullptr) {
        _bus->Publish(input::HideAdvisorHintMessage(_hintSender, std::string(DnaWindowHint), true));
    }
    const auto* data = dynamic_cast<const TradeDNANotificationData*>(_data.get());
    _stackId = data != nullptr ? data->StackId : std::string();
    const VOWarehouseProduct* stack = Stack();
    const auto* part = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (part == nullptr || !part->CraftingData()) {
        platform::EngineLog::Warning("[DNA] no part stack " + _stackId + " to trade");
        return;
    }
    // A negative gain is raised to 0 before the cast, as -1 would turn into 4294967295 as an
    // unsigned price.
    _basePrice = server::VOPrice(static_cast<std::uint32_t>(std::max(0, part->CraftingData()->AmberGain)),
                                 server::Currency::Amber, true);
    _currentPrice = _basePrice;
    _count = 1;
    if (_amberBalanceText != nullptr) {
        const auto* wallet = ServiceOf<server::IBalanceProvider>(_serviceLocator);
        const std::int64_t amber =
            wallet != nullptr ? wallet->Balance().GetBalance(server::Currency::Amber) : 0;
        _amberBalanceText->SetText(kernel::StringUtils::FormatNumber(
            amber, [] { return content::Loca::Get("string_format_separator_thousand"); }));
    }
    // Needs _basePrice and _count to be set, hence its place after both.
    ReCalculateGain();
    const IDnaBoosterEvent* event = Event();
    if (_saleBadge != nullptr) {
        _saleBadge->SetActive(event != nullptr);
    }
    if (_saleBadgeText != nullptr) {
        _saleBadgeText->SetText(DnaSaleBadgeText(event));
    }
}

// Clamps the count first, as the field, the price and the buttons build on it. The price starts
// from _basePrice each time, so a bonus never piles up on an earlier one: a gain of 20 and a count
// of 3 give 60, which the event then raises as a whole.
void TradeDNANotification::ReCalculateGain() {
    const VOWarehouseProduct* stack = Stack();
    _count = ClampDnaTradeCount(_count, stack != nullptr ? stack->StackCount : 1);
    if (_countInput != nullptr) {
        _countInput->SetTextWithoutNotify(std::to_string(_count));
    }
    _currentPrice = server::VOPrice(_basePrice.Price() * static_cast<std::uint32_t>(_count),
                                    server::Currency::Amber, true);
    if (const IDnaBoosterEvent* event = Event()) {
        _currentPrice = event->GetBonussedAmberGain(_currentPrice);
    }
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(_currentPrice);
    }
    CheckBuyCountButtons();
}

// At a stack of one part both buttons are locked.
void TradeDNANotification::CheckBuyCountButtons() {
    const VOWarehouseProduct* stack = Stack();
    const std::int32_t top = stack != nullptr ? stack->StackCount : 1;
    if (_plusButton != nullptr) {
        _plusButton->SetInteractable(_count < top);
    }
    if (_minusButton != nullptr) {
        _minusButton->SetInteractable(_count > 1);
    }
}

// May step past the stack for a moment; ReCalculateGain brings 6 of 5 back to 5.
void TradeDNANotification::IncreaseCount() {
    ++_count;
    ReCalculateGain();
}

void TradeDNANotification::DecreaseCount() {
    _count = std::max(1, _count - 1);
    ReCalculateGain();
}

void TradeDNANotification::OnChangedCount() {
    if (_countInput == nullptr || _countInput->Text().empty()) {
        return;
    }
    // Anything but a whole number leaves the count as it was; the field shows it again.
    if (const auto typed = ParseDnaCount(_countInput->Text())) {
        // Clamped here already, because the typed value has 64 bits and _count has 32.
        _count = ClampDnaTradeCount(*typed, Stack() != nullptr ? Stack()->StackCount : 1);
    }
    ReCalculateGain();
}

void TradeDNANotification::Close() {
    BaseNotification::Close();
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _hintSender,
            input::AdvisorHintConfig(DnaWindowHint, content::Loca::Get(DnaWindowHint),
                                     input::AdvisorHintPriority::Normal, 0.0f, false, true, 10, false)));
    }
}

// The stack is fetched anew, and if it now holds fewer parts than chosen, nothing is milled. The
// popup closes either way.
void TradeDNANotification::TradePart() {
    VOWarehouseProduct* stack = Stack();
    if (stack != nullptr && stack->StackCount >= _count) {
        // The command works its amber out itself from the part and the event.
        std::make_shared<ConvertPartToAmberCommand>(*stack, _count)->Execute();
    }
    Close();
}

} // namespace mirelon::features
