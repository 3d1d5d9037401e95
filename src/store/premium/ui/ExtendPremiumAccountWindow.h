#pragma once

#include "store/premium/PremiumAccountBonuses.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/windows/BaseWindow.h"
#include "ui/windows/WindowActions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Button;
class Image;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ListConfig;
class PriceDisplay;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class PremiumAccountBonusViewModel;
class PremiumAccountManager;
class VOPremiumAccountTierTemplate;

// One purchase option of the extension window: days of a tier, how it relates to the tier the
// account holds, whether a voucher pays it, and the days a conversion adds.
struct ExtensionWrapper {
    ExtensionWrapper() = default;
    ExtensionWrapper(const VOPremiumAccountTierTemplate* tier, std::int32_t days, bool useProduct,
                     bool isExtension, bool isDowngrade, bool isUpgrade, std::int32_t extraDays)
        : Days(days), Template(tier), UseProduct(useProduct), IsExtension(isExtension),
          IsDowngrade(isDowngrade), IsUpgrade(isUpgrade), ExtraDays(extraDays) {}

    std::int32_t Days = 0;
    const VOPremiumAccountTierTemplate* Template = nullptr;
    bool UseProduct = false;
    bool IsExtension = false;
    bool IsDowngrade = false;
    bool IsUpgrade = false;
    std::int32_t ExtraDays = 0;
};

// The options of a tier for the account: one per sale entry, in the tier's order. A voucher
// counts only as a warehouse stack with pieces left.
std::vector<ExtensionWrapper> PremiumAccountExtensionOptions(PremiumAccountManager& manager,
                                                             const VOPremiumAccountTierTemplate& tier,
                                                             const server::IProductManager* products);

// One option card: duration, price or voucher, discount badge, stamps, best price and the lock of
// an option that may not be bought. A tap asks the window above it to buy ("OnAccountExtended").
class PremiumAccountTierTemplateViewModel : public ui::ViewModelBehavior {
public:
    platform::TextLabel* _daysText = nullptr;
    platform::TextLabel* _discountText = nullptr;
    platform::TextLabel* _stampAmount = nullptr;
    platform::SceneObject* _discountBase = nullptr;
    platform::SceneObject* _bestPrice = nullptr;
    platform::SceneObject* _stampImage = nullptr;
    ui::PriceDisplay* _buttonPrice = nullptr;
    platform::Image* _lock = nullptr;
    platform::Image* _hourglassImage = nullptr;
    platform::Image* _background = nullptr;
    platform::Button* _priceButton = nullptr;
    platform::Button* _productButton = nullptr;
    std::vector<std::string> _hourglassSprites;

    const std::optional<ExtensionWrapper>& ExtendOption() const { return _extendOption; }
    void ExtendOption(std::optional<ExtensionWrapper> option) {
        _extendOption = option;
        Refresh();
    }
    void Refresh();
    void OnClick();
    void OnInactiveClick();
    void ShowStampWindow();

    // The message a card sends up the hierarchy, and its argument's form: "tier id|days|0 or 1".
    static constexpr const char* ExtendedMessage = "OnAccountExtended";
    static std::string Encode(const ExtensionWrapper& option);

    template <class V> void Visit(V& v) {
        v("_daysText", _daysText);
        v("_discountText", _discountText);
        v("_stampAmount", _stampAmount);
        v("_discountBase", _discountBase);
        v("_bestPrice", _bestPrice);
        v("_stampImage", _stampImage);
        v("_buttonPrice", _buttonPrice);
        v("_lock", _lock);
        v("_hourglassImage", _hourglassImage);
        v("_background", _background);
        v("_priceButton", _priceButton);
        v("_productButton", _productButton);
        v("_hourglassSprites", _hourglassSprites);
    }

protected:
    void OnAwake() override;

private:
    std::optional<ExtensionWrapper> _extendOption;
};

// The confirmation of a tier purchase: the standard popup with its price and an optional warning.
class PremiumAccountConfirmationNotification : public ui::StandardNotification {
public:
    platform::TextLabel* _warning = nullptr;
    platform::SceneObject* _warningBase = nullptr;
    ui::PriceDisplay* _confirmationPrice = nullptr;

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_warning", _warning);
        v("_warningBase", _warningBase);
        v("_confirmationPrice", _confirmationPrice);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;
};

// One tier's page: its bonuses and options, or the one conversion card when the credit for the
// days left buys extra days of it.
class ExtendPremiumAccountViewModel : public ui::ViewModelBehavior {
public:
    ui::ListConfig* _bonusList = nullptr;
    ui::ListConfig* _extendOptionList = nullptr;
    platform::SceneObject* _recommendedImage = nullptr;
    platform::SceneObject* _discountExtend = nullptr;
    platform::TextLabel* _remainingDays = nullptr;
    platform::TextLabel* _extendDescription = nullptr;
    std::vector<std::string> _tierSprites;
    platform::Image* _convertBackground = nullptr;
    PremiumAccountTierTemplateViewModel* _convertModel = nullptr;

    ExtendPremiumAccountViewModel();
    ~ExtendPremiumAccountViewModel() override;

    const VOPremiumAccountTierTemplate* TierTemplate() const { return _tierTemplate; }
    void TierTemplate(const VOPremiumAccountTierTemplate* tier) {
        _tierTemplate = tier;
        Refresh();
    }
    void Refresh();
    void ShowAreasHelp();
    bool ShowsConversion() const { return _showsConversion; }
    const std::vector<PremiumAccountTierTemplateViewModel*>& OptionCards() const;

    template <class V> void Visit(V& v) {
        v("_bonusList", _bonusList);
        v("_extendOptionList", _extendOptionList);
        v("_recommendedImage", _recommendedImage);
        v("_discountExtend", _discountExtend);
        v("_remainingDays", _remainingDays);
        v("_extendDescription", _extendDescription);
        v("_tierSprites", _tierSprites);
        v("_convertBackground", _convertBackground);
        v("_convertModel", _convertModel);
    }

protected:
    void OnAwake() override;

private:
    void SetUpConversion(PremiumAccountManager& manager);

    const VOPremiumAccountTierTemplate* _tierTemplate = nullptr;
    bool _showsConversion = false;
    std::unique_ptr<ui::ListProvider<ExtensionWrapper, PremiumAccountTierTemplateViewModel>> _optionProvider;
    std::unique_ptr<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>> _bonusProvider;
};

// Where the premium account is bought, extended, upgraded or reactivated: one page per tier under
// a title and one of three notes (first purchase, credit, last chance).
class ExtendPremiumAccountWindow : public ui::WindowWithAction<ui::ExtendPremiumAccountWindowAction> {
public:
    static constexpr const char* WindowName = "ExtendPremiumAccountWindow";

    platform::TextLabel* _tipText = nullptr;
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _discountText = nullptr;
    platform::TextLabel* _timeDiscountPriceText = nullptr;
    platform::TextLabel* _expiredText = nullptr;
    platform::SceneObject* _discountRoot = nullptr;
    platform::SceneObject* _expiredRoot = nullptr;
    platform::SceneObject* _tipRoot = nullptr;
    ui::ListConfig* _tierList = nullptr;
    std::vector<std::string> _tierBanners;
    platform::Image* _titleBanner = nullptr;
    ui::PriceDisplay* _discountPrice = nullptr;

    ExtendPremiumAccountWindow();
    ~ExtendPremiumAccountWindow() override;

    void OnCloseClicked() override;
    void NextPage();
    void PreviousPage();
    void ShowPage(std::int32_t index);
    std::int32_t CurrentPage() const { return _currentPage; }
    const std::vector<ExtendPremiumAccountViewModel*>& Pages() const;
    // The page's tier; null without pages.
    const VOPremiumAccountTierTemplate* CurrentTier() const;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_tipText", _tipText);
        v("_titleText", _titleText);
        v("_discountText", _discountText);
        v("_timeDiscountPriceText", _timeDiscountPriceText);
        v("_expiredText", _expiredText);
        v("_discountRoot", _discountRoot);
        v("_expiredRoot", _expiredRoot);
        v("_tipRoot", _tipRoot);
        v("_tierList", _tierList);
        v("_tierBanners", _tierBanners);
        v("_titleBanner", _titleBanner);
        v("_discountPrice", _discountPrice);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;
    void RegisterServices() override;

private:
    void OnSwipeListSwiped();
    void OnAccountExtended(const std::string& option);

    PremiumAccountManager* _manager = nullptr;
    std::unique_ptr<ui::ListProvider<const VOPremiumAccountTierTemplate*, ExtendPremiumAccountViewModel>>
        _tierProvider;
    std::int32_t _currentPage = 0;
};

void RegisterExtendPremiumAccountViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
