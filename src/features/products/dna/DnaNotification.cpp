/*
 * Runs the popup for one part stack, from filling its widgets to starting a trade or a completion.
 * ProcessData stores the stack's id and fills the widgets; later steps look the stack up again by
 * that id instead of keeping a pointer. A click closes this popup first and then opens a second
 * one, either a confirmation built by Confirm or the trade popup. The confirmation's button
 * creates the command that changes the warehouse, and it works from a captured locator and id, not
 * from this object. Missing services and unset widgets are mostly skipped with null checks.
 */
#include "features/products/dna/DnaNotification.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "features/products/dna/DnaTradeNotification.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/popups/PopupFields.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <memory>

namespace mirelon::features {

namespace {

// A null locator and an unregistered service both end as null, so callers need just one check.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

namespace {

constexpr const char* kDnaNotificationHint = "advisor_hint_dna_notification";
constexpr const char* kDnaWindowHint = "advisor_hint_dna_window";

} // namespace

// One part is enough to trade, however many a completion needs. With 3 parts of 10 the offer
// allows the trade and reads "3/10"; with none it reads "0/10" and the trade is off.
DnaOffer DnaOfferOf(std::int32_t count, std::int32_t required, std::int64_t amberForOne) {
    DnaOffer offer;
    offer.Trade = count >= 1;
    offer.TradeAmber = amberForOne;
    offer.PartCount = std::to_string(count) + "/" + std::to_string(required);
    return offer;
}

// The order is the reverse of DnaRarityFilter::Order: Legendary is 3 here but 0 there, so the two
// indexes must not be mixed. The sprite and material lists have to follow the order given here.
std::optional<std::size_t> DnaRarityIndex(ProductRarity rarity) {
    switch (rarity) {
    case ProductRarity::Common:
        return 0;
    case ProductRarity::Rare:
        return 1;
    case ProductRarity::Epic:
        return 2;
    case ProductRarity::Legendary:
        return 3;
    default:
        return std::nullopt;
    }
}

// For a booster the amount is counted from the held boosters and resultBuyCount is ignored;
// otherwise the list of boosters is ignored. Two held boosters of the result's template give "2x",
// and none gives "0x".
std::string DnaFullItemAmount(bool boosterResult, const std::string& result,
                              const std::vector<server::BoosterState>& boosters,
                              std::int32_t resultBuyCount) {
    if (!boosterResult) {
        return std::to_string(resultBuyCount) + "x";
    }
    const auto held =
        std::count_if(boosters.begin(), boosters.end(),
                      [&](const server::BoosterState& booster) { return booster.TemplateID == result; });
    return std::to_string(held) + "x";
}

// The same string serves as the hint's id and as the key of its text. Without a message bus
// nothing is shown.
void DNANotification::ShowDnaHint(const char* hint) {
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _confirmSender,
            input::AdvisorHintConfig(hint, server::LocaText(ServiceOf<kernel::ILoca>(_serviceLocator), hint),
                                     input::AdvisorHintPriority::Normal, 0.0f, false, true, 10, false)));
    }
}

// ProcessData switches to the popup's own hint, so closing has to bring back the window's hint.
// This also runs when ProcessData gives up early, before the popup's hint was shown.
void DNANotification::Close() {
    BaseNotification::Close();
    ShowDnaHint(kDnaWindowHint);
}

// The type of the data is checked before the base class's own requirements, because ProcessData
// can get a stack id from DNANotificationData alone.
std::optional<std::string> DNANotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const DNANotificationData*>(&data) == nullptr) {
        return std::string("a DNA part stack");
    }
    return BaseNotification::MissingRequirement(data);
}

void DNANotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_btnTrade != nullptr) {
        _btnTrade->OnClick().AddListener([this] { OnClickTrade(); });
    }
    // Both completion buttons take the same road: the balance decides amber or premium.
    if (_btnCompleteAmber != nullptr) {
        _btnCompleteAmber->OnClick().AddListener([this] { OnClickComplete(); });
    }
    if (_btnCompletePremium != nullptr) {
        _btnCompletePremium->OnClick().AddListener([this] { OnClickComplete(); });
    }
}

// Looks the stack up on each call, so a stack that has left the warehouse since the popup opened
// is not reached through an old pointer. An empty id or a product manager of another type also
// gives null.
VOWarehouseProduct* DNANotification::Stack() const {
    const auto* manager =
        dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    return manager != nullptr && !_stackId.empty() ? manager->GetWarehouseProductByMongoId(_stackId)
                                                   : nullptr;
}

void DNANotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const DNANotificationData*>(_data.get());
    // The id must be set before Stack() is called, since the lookup uses nothing else. Data of
    // another type clears it, which leads to the early close below.
    _stackId = data != nullptr ? data->StackId : std::string();
    VOWarehouseProduct* stack = Stack();
    const auto* part = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    // Without a stack, a product or convertible data there is nothing to fill in, so the popup
    // closes before a widget is touched. The code below relies on this check when it dereferences
    // the convertible data.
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
    // One event lookup serves both sale badges and the milling price, so they agree within this
    // popup. A null event means the normal prices and hidden badges.
    const IDnaBoosterEvent* event = events != nullptr ? events->ActiveBoosterEvent() : nullptr;
    const ConvertibleInfo& convertible = *part->ConvertibleData();
    ShowDnaHint(kDnaNotificationHint);
    if (_description != nullptr) {
        // The text key is built from the completed item, not from the part: a result "abc" reads
        // "abc_info_text".
        _description->SetText(
            server::LocaText(ServiceOf<kernel::ILoca>(_serviceLocator), convertible.Result + "_info_text"));
    }
    if (_tradeSaleBadge != nullptr) {
        _tradeSaleBadge->SetActive(event != nullptr);
    }
    if (_completeSaleBadge != nullptr) {
        _completeSaleBadge->SetActive(event != nullptr);
    }
    // A rarity without an index, or an index past the end of a configured list, leaves the
    // template's sprite or material in place. The two lists are checked separately because they
    // may differ in length.
    if (const std::optional<std::size_t> look = DnaRarityIndex(part->Rarity())) {
        if (_sliderFill != nullptr && *look < _fillSprites.size()) {
            _sliderFill->SetSprite(_fillSprites[*look]);
        }
        if (_sliderAmount != nullptr && *look < _outlineMaterials.size()) {
            _sliderAmount->SetFontMaterial(_outlineMaterials[*look]);
        }
    }
    if (_slider != nullptr) {
        // The range is set before the value, so the value is not applied against the limits of a
        // stack shown earlier. A single part is passed as a plain 1 here, without the raised value
        // that DnaCardFillOf gives a card.
        _slider->SetMinValue(0.0f);
        _slider->SetMaxValue(static_cast<float>(convertible.RequiredAmount));
        _slider->SetValueWithoutNotify(static_cast<float>(stack->StackCount));
    }
    if (_sliderAmount != nullptr) {
        _sliderAmount->SetText(std::to_string(stack->StackCount) + "/" +
                               std::to_string(convertible.RequiredAmount));
    }
    if (auto* sounds = ServiceOf<server::ISoundManager>(_serviceLocator)) {
        sounds->PlaySound("back-button-03", server::SoundType::SFX);
    }
    // The result's type decides where the owned amount comes from: boosters are counted through
    // the booster manager, other results through the warehouse buy count.
    const bool boosterResult = convertible.Type == "booster";
    const auto* manager =
        dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(_serviceLocator));
    const auto* boosters = ServiceOf<server::IBoosterManager>(_serviceLocator);
    // Without a booster manager the list is empty and without a product manager the buy count is
    // 0, so the label reads "0x" in both cases.
    const std::string fullItems = DnaFullItemAmount(
        boosterResult, convertible.Result,
        boosters != nullptr ? boosters->GetCurrentUserBooster() : std::vector<server::BoosterState>{},
        manager != nullptr ? manager->GetWarehouseProductBuyCount(convertible.Result) : 0);
    if (_fullItemAmount != nullptr) {
        _fullItemAmount->SetText(fullItems);
    }
    if (!boosterResult && _buyCountDisplay != nullptr && manager != nullptr) {
        _buyCountDisplay->Product(manager->FindProduct(convertible.Result));
    }
    platform::EngineLog::Info(
        "[DNA] popup of " + part->Id().ToString() + ": " + std::to_string(stack->StackCount) + "/" +
        std::to_string(convertible.RequiredAmount) + ", rarity look " +
        (DnaRarityIndex(part->Rarity()) ? std::to_string(*DnaRarityIndex(part->Rarity()))
                                        : std::string("kept")) +
        ", full items " + fullItems + ", sale badges " + (event != nullptr ? "on" : "off"));
    // The offer is kept as a member because OnClickTrade later quotes its amber amount in the
    // confirmation. The amount is for milling one part, including the bonus of a running event.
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
        // The command's own price functions fill both labels, so the popup shows what a
        // CompletePartsCommand built at this moment would charge.
        _amberPrice->VoPrice(CompletePartsCommand::GetPrice(*stack));
    }
    if (_premiumPrice != nullptr) {
        _premiumPrice->VoPrice(CompletePartsCommand::GetPremiumPrice(*stack));
    }
}

// Mills one part at once, without a confirmation. The stack is fetched before Close, and the
// command is held in a shared_ptr because it calls shared_from_this when it publishes messages.
void DNANotification::TradeForAmber() {
    VOWarehouseProduct* stack = Stack();
    Close();
    if (stack == nullptr || stack->StackCount < 1) {
        return;
    }
    std::make_shared<ConvertPartToAmberCommand>(*stack, 1)->Execute();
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

// Builds the confirmation popup and gives its OK button the action. Both click handlers call it
// after Close, so it depends on _stackId still being set: without a stack no popup is published
// and the action does not run. A null price is allowed and is what the case with all parts passes.
void DNANotification::Confirm(const std::string& title, std::string text,
                              std::shared_ptr<const server::IBasePrice> price, std::function<void()> action) {
    auto* bus = ServiceOf<kernel::IMessageBus>(_serviceLocator);
    VOWarehouseProduct* stack = Stack();
    const auto* part = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (bus == nullptr || part == nullptr || !part->ConvertibleData()) {
        return;
    }
    const ConvertibleInfo& info = *part->ConvertibleData();
    auto data = std::make_shared<ui::NotificationData>(kernel::NotificationConfig(
        "BigImageStandardNotification", {kernel::NotificationButton(content::Loca::Get("alert_button_ok"),
                                                                    [action](kernel::INotification& popup) {
                                                                        // The confirmation closes before the action runs, so
                                                                        // whatever the action opens or closes does not meet
                                                                        // this popup still open.
                                                                        popup.Close();
                                                                        action();
                                                                    })}));
    data->TitleText = content::Loca::Get(title);
    data->DescriptionText = std::move(text);
    // Booster images carry an extra prefix: a result "abc" gives "icon_product_abc" for a booster
    // and "icon_abc" for anything else.
    data->ImageName = "icon_" + std::string(info.Type == "booster" ? "product_" : "") + info.Result;
    data->Price = std::move(price);
    bus->Publish(kernel::ShowPopupMessage(_confirmSender, "BigImageStandardNotification", std::move(data)));
}

void DNANotification::OnClickTrade() {
    VOWarehouseProduct* stack = Stack();
    // The click is ignored once the popup is closed, so a second click cannot open a second
    // confirmation. The stack is checked again because it may have shrunk since the popup was
    // filled.
    if (!IsOpen() || stack == nullptr || stack->StackCount < 1) {
        return;
    }
    const std::string stackId = _stackId;
    // With one part there is no amount to choose, so a plain confirmation is enough. From two
    // parts on, the trade popup opens with the stack's id.
    if (stack->StackCount == 1) {
        Close();
        Confirm("trade_part_title", content::Loca::Get("trade_one_part_desc"),
                std::make_shared<server::VOPrice>(static_cast<std::uint32_t>(_offer.TradeAmber),
                                                  server::Currency::Amber, true),
                [locator = _serviceLocator, stackId] {
                    // The stack is searched again when the player confirms, since it can be gone
                    // by then; in that case nothing is milled. Capturing the locator and the id by
                    // value keeps this popup out of the action.
                    const auto* manager =
                        dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(locator));
                    if (VOWarehouseProduct* one =
                            manager != nullptr ? manager->GetWarehouseProductByMongoId(stackId) : nullptr) {
                        std::make_shared<ConvertPartToAmberCommand>(*one, 1)->Execute();
                    }
                });
        return;
    }
    Close();
    if (auto* bus = ServiceOf<kernel::IMessageBus>(_serviceLocator)) {
        bus->Publish(kernel::ShowPopupMessage(
            _confirmSender, TradeDNANotificationData::PopupType,
            std::make_shared<TradeDNANotificationData>(
                kernel::NotificationConfig(TradeDNANotificationData::PopupType, {}),
                content::Loca::Get("trade_part_title"), content::Loca::Get("trade_part_desc"), stackId)));
    }
}

void DNANotification::OnClickComplete() {
    VOWarehouseProduct* stack = Stack();
    const auto* part = stack != nullptr ? dynamic_cast<const VOProduct*>(stack->Product) : nullptr;
    if (!IsOpen() || part == nullptr || !part->ConvertibleData()) {
        return;
    }
    const auto* events = ServiceOf<IDnaBoosterEvents>(_serviceLocator);
    const IDnaBoosterEvent* event = events != nullptr ? events->ActiveBoosterEvent() : nullptr;
    // Both prices are worked out up front, with the same count and event, because the choice below
    // weighs them against the amber balance.
    const server::VOPrice amber = DnaCompletionPrice(*part, stack->StackCount, false, event);
    const server::VOPrice premium = DnaCompletionPrice(*part, stack->StackCount, true, event);
    const auto* wallet = ServiceOf<server::IBalanceProvider>(_serviceLocator);
    // Without a wallet the balance counts as 0.
    const std::int64_t balance =
        wallet != nullptr ? wallet->Balance().GetBalance(server::Currency::Amber) : 0;
    const DnaCompletionChoice choice = ChooseDnaCompletion(amber, premium, balance);
    // The number is for the text alone and never drops below 0: 7 of 10 parts give "3", 12 of 10
    // give "0".
    const std::string missing =
        std::to_string(std::max(0, part->ConvertibleData()->RequiredAmount - stack->StackCount));
    const std::string stackId = _stackId;
    // Captures values and no reference to this popup, because it runs from the confirmation's
    // button after this popup has closed. The command is built at that point and takes its price
    // from the stack as it is then, not from the amounts worked out above.
    const auto complete = [locator = _serviceLocator, stackId](bool premiumPaid) {
        const auto* manager =
            dynamic_cast<const ProductManager*>(ServiceOf<server::IProductManager>(locator));
        VOWarehouseProduct* parts =
            manager != nullptr ? manager->GetWarehouseProductByMongoId(stackId) : nullptr;
        auto* payments = ServiceOf<server::IPaymentManager>(locator);
        if (parts != nullptr && payments != nullptr) {
            auto command = std::make_shared<CompletePartsCommand>(*parts, premiumPaid);
            payments->ExecuteRequest(*command);
        }
    };
    // The price, the texts and the action are ready before the popup closes; just the id lookup
    // inside Confirm still reads from this object afterwards.
    Close();
    switch (choice.Path) {
    // With no part missing the completion price is 0, so the confirmation shows no price and the
    // command runs as an amber one.
    case DnaCompletionPath::AllParts:
        Confirm(
            "complete_parts_allparts_title",
            content::Loca::Get("complete_parts_allparts_desc", content::TokenDictionary{{"amount", missing}}),
            nullptr, [complete] { complete(false); });
        break;
    case DnaCompletionPath::Amber:
        Confirm(
            "complete_parts_title",
            content::Loca::Get("complete_parts_desc", content::TokenDictionary{{"dna_part_amount", missing}}),
            std::make_shared<server::VOPrice>(choice.Price), [complete] { complete(false); });
        break;
    case DnaCompletionPath::Premium:
        // The text names the amber price, while the price shown is the chosen one and the command
        // is built to charge premium.
        Confirm("purchase_error_balance_amber_title",
                content::Loca::Get("purchase_error_balance_amber_text",
                                   content::TokenDictionary{{"amount", std::to_string(amber.Price())}}),
                std::make_shared<server::VOPrice>(choice.Price), [complete] { complete(true); });
        break;
    }
}

// The trade popup that OnClickTrade opens is registered here too, so one call makes both component
// types known.
void RegisterDnaNotification(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DNANotification>(registry, "DNANotification");
    platform::RegisterComponent<TradeDNANotification>(registry, "TradeDNANotification");
}

} // namespace mirelon::features
