#pragma once

#include "features/products/ProductCategory.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/messages/StandardNotificationData.h"
#include "server/seams/IBoosterManager.h"
#include "server/wallet/IBasePrice.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class Slider;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class BuyCountDisplay;
class PriceDisplay;
} // namespace mirelon::ui

namespace mirelon::features {

class ProductDetailViewModel;
class VOWarehouseProduct;

// The popup of one DNA part stack, named by its stack id: the stack is looked up when the popup
// opens, so a stack gone meanwhile opens nothing.
class DNANotificationData : public kernel::StandardNotificationData {
public:
    DNANotificationData(kernel::NotificationConfig config, std::string title, std::string stackId)
        : StandardNotificationData(std::move(config), std::move(title), std::string(), true, std::string(), 0,
                                   false),
          StackId(std::move(stackId)) {}
    std::string StackId;
};

// What the popup offers for a stack: milling one part needs a part; completing is offered in
// amber and in premium at their prices.
struct DnaOffer {
    bool Trade = false;
    std::int64_t TradeAmber = 0;
    std::string PartCount; // "owned/required"
};
DnaOffer DnaOfferOf(std::int32_t count, std::int32_t required, std::int64_t amberForOne);

// The rarity look of the part's slider: the index into the four sprites and materials (common,
// rare, epic, legendary); none keeps the template's look.
std::optional<std::size_t> DnaRarityIndex(ProductRarity rarity);
// The full item's amount: the boosters of the result's template the player holds for a booster
// part, else the result product's warehouse buy count; followed by "x".
std::string DnaFullItemAmount(bool boosterResult, const std::string& result,
                              const std::vector<server::BoosterState>& boosters, std::int32_t resultBuyCount);

// One DNA part stack: the part's detail, its count against the completion's need, milling one
// part into amber, and completing the missing parts with amber or premium.
class DNANotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    void TradeForAmber();
    // The trade button: one part asks to confirm milling it, more open the trade popup. The
    // complete button: free when every part is there, in amber when the balance covers it, else
    // in premium; each asks to confirm first. Neither acts while the popup is not open.
    void OnClickTrade();
    void OnClickComplete();
    const DnaOffer& Offer() const { return _offer; }

    ProductDetailViewModel* _productDetailViewModel = nullptr;
    platform::TextLabel* _partCount = nullptr;
    platform::Button* _btnTrade = nullptr;
    platform::TextLabel* _tradeAmber = nullptr;
    platform::Button* _btnCompleteAmber = nullptr;
    ui::PriceDisplay* _amberPrice = nullptr;
    platform::Button* _btnCompletePremium = nullptr;
    ui::PriceDisplay* _premiumPrice = nullptr;
    platform::Slider* _slider = nullptr;
    platform::Image* _sliderFill = nullptr;
    platform::TextLabel* _sliderAmount = nullptr;
    platform::TextLabel* _fullItemAmount = nullptr;
    ui::BuyCountDisplay* _buyCountDisplay = nullptr;
    // Common, rare, epic, legendary.
    std::vector<std::string> _fillSprites;
    std::vector<std::string> _outlineMaterials;
    platform::SceneObject* _tradeSaleBadge = nullptr;
    platform::SceneObject* _completeSaleBadge = nullptr;

    void Close() override;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_productDetailViewModel", _productDetailViewModel);
        v("_partCount", _partCount);
        v("_btnTrade", _btnTrade);
        v("_tradeAmber", _tradeAmber);
        v("_btnCompleteAmber", _btnCompleteAmber);
        v("_amberPrice", _amberPrice);
        v("_btnCompletePremium", _btnCompletePremium);
        v("_premiumPrice", _premiumPrice);
        v("_slider", _slider);
        v("_sliderFill", _sliderFill);
        v("_sliderAmount", _sliderAmount);
        v("_fullItemAmount", _fullItemAmount);
        v("_buyCountDisplay", _buyCountDisplay);
        v("_fillSprites", _fillSprites);
        v("_outlineMaterials", _outlineMaterials);
        v("_tradeSaleBadge", _tradeSaleBadge);
        v("_completeSaleBadge", _completeSaleBadge);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    VOWarehouseProduct* Stack() const;
    void Complete(bool premium);
    void ShowDnaHint(const char* hint);
    void Confirm(const std::string& title, std::string text, std::shared_ptr<const server::IBasePrice> price,
                 std::function<void()> action);

    std::string _stackId;
    DnaOffer _offer;
    kernel::MessageSender _confirmSender{this};
};

void RegisterDnaNotification(platform::ComponentRegistry& registry);

} // namespace mirelon::features
