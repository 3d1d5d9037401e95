/*
 * Runs the exchange of premium for coins around one number, _exchangeCount. The buttons, the text
 * input and the window action each propose a count, Clamp fits it to the wallet, and
 * RecalculatePrice rewrites the input, the price and the button states from it. Premium is spent
 * only when OnClickExchangePremiumToDefault executes an ExchangeDiamondsCommand. Code that changes
 * _exchangeCount has to call RecalculatePrice afterwards, or the display no longer matches the
 * count. A missing wallet or constant counts as 0, and a missing control is skipped.
 */
#include "store/payment/BankWindow.h"

#include "content/localisation/Loca.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/GameDataError.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/IBalanceProvider.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace mirelon::store {

// Each action is registered twice under one name, as a method and as a binder operation, and both
// lead to the same handler.
void BankWindow::OnAwake() {
    BaseWindow::OnAwake();
    RegisterMethod("IncreaseExchange", [this](const platform::MethodArgument&) { IncreaseExchange(); });
    PublishOperation("IncreaseExchange", [this](const ui::BinderParameters&) { IncreaseExchange(); });
    RegisterMethod("DecreaseExchange", [this](const platform::MethodArgument&) { DecreaseExchange(); });
    PublishOperation("DecreaseExchange", [this](const ui::BinderParameters&) { DecreaseExchange(); });
    RegisterMethod("OnClickExchangePremiumToDefault",
                   [this](const platform::MethodArgument&) { OnClickExchangePremiumToDefault(); });
    PublishOperation("OnClickExchangePremiumToDefault",
                     [this](const ui::BinderParameters&) { OnClickExchangePremiumToDefault(); });
    RegisterMethod("OnClickGoToPaymentShop",
                   [this](const platform::MethodArgument&) { OnClickGoToPaymentShop(); });
    PublishOperation("OnClickGoToPaymentShop",
                     [this](const ui::BinderParameters&) { OnClickGoToPaymentShop(); });
    if (_inputPremium != nullptr) {
        _inputPremium->OnValueChanged().AddListener([this](const std::string&) { OnChangedExchange(); });
    }
}

void BankWindow::WindowActionInit() {
    if (_windowAction == nullptr) {
        return; // a bare opening keeps the count it had
    }
    // Rounds up so that the coins cover the need: 11 missing coins at a factor of 2.5 give
    // ceil(4.4) = 5 premium, which buys 12. A wallet of 3 lowers the proposal to 3. Without a
    // usable factor the proposal starts from 1.
    const float factor = Factor();
    const double needed = static_cast<double>(_windowAction->NeededAmount);
    const double count = factor > 0.0f ? std::ceil(needed / static_cast<double>(factor)) : 1.0;
    // Converting a double of 2^63 or more to a signed 64-bit integer is undefined, so such a count
    // becomes the maximum before Clamp sees it.
    _exchangeCount = Clamp(count >= static_cast<double>(std::numeric_limits<std::int64_t>::max())
                               ? std::numeric_limits<std::int64_t>::max()
                               : static_cast<std::int64_t>(count));
    RecalculatePrice();
}

void BankWindow::Init() {
    BaseWindow::Init();
    RecalculatePrice();
}

void BankWindow::LateInit() {
    BaseWindow::LateInit();
    if (_bus != nullptr) {
        constexpr const char* hint = "advisor_hint_bank_window";
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender, input::AdvisorHintConfig(hint, content::Loca::Get(hint),
                                              input::AdvisorHintPriority::Normal, 0.0f, false, true, 10)));
    }
}

std::int64_t BankWindow::PremiumBalance() const {
    const auto* wallet =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
    return wallet != nullptr ? wallet->Balance().GetBalance(server::Currency::Premium) : 0;
}

float BankWindow::Factor() const {
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    // A factor of 0 stands for "no rate": RecalculatePrice then arrives at 0 coins and disables
    // the exchange button.
    if (constants == nullptr || !constants->HasConstant(kernel::constkeys::DefaultToPremiumFactor)) {
        return 0.0f;
    }
    return constants->GetNumber(kernel::constkeys::DefaultToPremiumFactor);
}

std::int32_t BankWindow::Clamp(std::int64_t count) const {
    // Cutting the balance to the 32-bit range first keeps the final cast from overflowing. With a
    // balance of 50, a count of 80 gives 50 and -3 gives 1. With a balance of 0, a count of 5
    // gives 0 but a count of 0 gives 1, so code that spends the result must compare it with the
    // balance again.
    const std::int64_t balance =
        std::min<std::int64_t>(PremiumBalance(), std::numeric_limits<std::int32_t>::max());
    if (count < 1) {
        return 1;
    }
    return static_cast<std::int32_t>(std::min(count, std::max<std::int64_t>(balance, 0)));
}

std::optional<std::int64_t> BankWindow::InputNumber() const {
    if (_inputPremium == nullptr || _inputPremium->Text().empty()) {
        return std::nullopt;
    }
    const std::string& text = _inputPremium->Text();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long for 64 bits still counts as a number: its sign picks the smallest or
    // largest value, and Clamp brings that back into range.
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
    }
    // from_chars stops at the first character it cannot use, so "12a" yields 12 with the end short
    // of the text, and this test rejects it. A leading minus is read; a plus or a space is not.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt; // digits only
    }
    return value;
}

void BankWindow::RecalculatePrice() {
    const std::int64_t balance = PremiumBalance();
    if (_inputPremium != nullptr) {
        // If SetText raises the change event, the flag makes OnChangedExchange ignore it, so the
        // window's own writing is not taken for typing.
        _updatingInput = true;
        _inputPremium->SetText(std::to_string(_exchangeCount));
        _updatingInput = false;
    }
    // Fractions of a coin are dropped: 3 premium at a factor of 2.5 show 7 coins. The upper bound
    // lies below the unsigned 32-bit limit, because casting a larger float would be undefined.
    const float coins = std::trunc(Factor() * static_cast<float>(_exchangeCount));
    const auto amount = coins > 0.0f && coins < 4.0e9f ? static_cast<std::uint32_t>(coins) : 0u;
    _price = server::VOPrice(amount, server::Currency::Default, true, false);
    if (_priceDisplay != nullptr) {
        _priceDisplay->VoPrice(_price);
    }
    if (_plusButton != nullptr) {
        _plusButton->SetInteractable(_exchangeCount < balance);
    }
    if (_minusButton != nullptr) {
        _minusButton->SetInteractable(_exchangeCount > 1);
    }
    if (_exchangebutton != nullptr) {
        _exchangebutton->SetInteractable(balance > 0 && amount > 0);
    }
}

void BankWindow::IncreaseExchange() {
    // Widened before the addition, so the largest 32-bit count cannot overflow.
    _exchangeCount = Clamp(static_cast<std::int64_t>(_exchangeCount) + 1);
    RecalculatePrice();
}

void BankWindow::DecreaseExchange() {
    _exchangeCount = Clamp(static_cast<std::int64_t>(_exchangeCount) - 1);
    RecalculatePrice();
}

void BankWindow::OnChangedExchange() {
    if (_updatingInput) {
        return;
    }
    const std::optional<std::int64_t> typed = InputNumber();
    // An empty input is left as it is, so the player can clear the field and type a new number.
    if (!typed) {
        if (_inputPremium != nullptr && !_inputPremium->Text().empty()) {
            RecalculatePrice(); // not a number: the count shows again
        }
        return;
    }
    if (*typed != _exchangeCount) {
        // The clamped count is written back into the input: 80 typed with a balance of 50 turns
        // into 50.
        _exchangeCount = Clamp(*typed);
        RecalculatePrice();
    }
}

void BankWindow::OnClickExchangePremiumToDefault() {
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("ka_ching_sound", server::SoundType::SFX);
    }
    // The count the player sees is what is exchanged, and only while the balance covers it.
    const std::int64_t count = Clamp(InputNumber().value_or(0));
    _exchangeCount = static_cast<std::int32_t>(count);
    // Both tests matter with an empty wallet: an input of 5 is clamped to 0 and fails the first,
    // an input of 0 is clamped to 1 and fails the second.
    if (count >= 1 && count <= PremiumBalance()) {
        auto command = std::make_shared<server::ExchangeDiamondsCommand>(static_cast<std::uint32_t>(count));
        // A count that gains no coins is reported and not executed, so no premium is spent for
        // nothing.
        if (command->GainPrice().Price() == 0) {
            platform::RefusedActions::Report("[Bank] " + std::to_string(count) +
                                             " premium would buy no coins");
        } else {
            platform::EngineLog::Info("[Bank] exchanging " + std::to_string(count) + " premium for " +
                                      std::to_string(command->GainPrice().Price()) + " coins");
            command->Execute();
        }
    } else {
        platform::EngineLog::Warning("[Bank] nothing to exchange: the premium balance is " +
                                     std::to_string(PremiumBalance()));
    }
    RecalculatePrice();
    Close(CloseType::AlwaysAnimate, false);
}

void BankWindow::OnClickGoToPaymentShop() {
    auto* store =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IStorePaymentManager>() : nullptr;
    // Until the payment module is initialized the click does nothing. The bank window is not
    // closed here.
    if (store != nullptr && store->PaymentModuleInitialized()) {
        store->OpenPaymentWindow();
    }
}

void BankWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::store
