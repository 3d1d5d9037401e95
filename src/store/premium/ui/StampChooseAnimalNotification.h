#pragma once

#include "store/premium/PremiumAccountRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class Scrollbar;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::features {
class ProductViewModel;
class VOProduct;
} // namespace mirelon::features
namespace mirelon::ui {
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class PremiumAccountManager;

// One row of the stamp rewards: the animals a full card of one tier is exchanged for. Rows of a
// tier above the account's are greyed and their animals cannot be chosen.
class StampChooseAnimalViewModel : public ui::ViewModelBehavior {
public:
    // Sent up the hierarchy with the chosen product's id.
    static constexpr const char* ProductClickedMessage = "OnProductClicked";

    ui::ListConfig* _productList = nullptr;
    platform::TextLabel* _premiumAccountTierText = nullptr;
    platform::SceneObject* _greyOverlay = nullptr;
    platform::SceneObject* _topBar = nullptr;
    std::string _greyMat;
    std::vector<std::string> _bannerSprites;
    platform::Image* _banner = nullptr;

    StampChooseAnimalViewModel();
    ~StampChooseAnimalViewModel() override;

    void SetData(const VOPremiumAccountStampTemplate& stampTemplate, bool isCollectible,
                 const std::string& chosenProductId);
    // The row's tier lies above the account's current tier.
    bool Locked() const { return _currentTierOrder < _tierOrder; }
    const std::vector<const features::VOProduct*>& Products() const { return _actions; }
    const std::vector<features::ProductViewModel*>& Cards() const;
    void OnProductClicked(const features::VOProduct& product);

    template <class V> void Visit(V& v) {
        v("_productList", _productList);
        v("_premiumAccountTierText", _premiumAccountTierText);
        v("_greyOverlay", _greyOverlay);
        v("_topBar", _topBar);
        v("_greyMat", _greyMat);
        v("_bannerSprites", _bannerSprites);
        v("_banner", _banner);
    }

private:
    using Cards_ = ui::ListProvider<const features::VOProduct*, features::ProductViewModel>;
    void Refresh();

    VOPremiumAccountStampTemplate _template;
    std::vector<const features::VOProduct*> _actions;
    std::int32_t _currentTierOrder = -1;
    std::int32_t _tierOrder = -1;
    bool _isCollectible = false;
    const VOPremiumAccountTierTemplate* _tierOfStampTemplate = nullptr;
    std::string _choosenTemplate;
    std::unique_ptr<Cards_> _cards;
};

// The stamp rewards, one row per tier. Collecting: an animal of a tier up to the account's must be
// chosen and accepted, and the popup cannot be closed otherwise (unless no row can be chosen from,
// so that the player is never locked in). Viewing: the rows only; closing leads back to the card.
class StampChooseAnimalNotification : public ui::StandardNotification {
public:
    ui::ListConfig* _chooseAnimalConfig = nullptr;
    platform::Button* _acceptButton = nullptr;
    platform::Scrollbar* _scrollbar = nullptr;
    platform::TextLabel* _descriptionText = nullptr;

    StampChooseAnimalNotification();
    ~StampChooseAnimalNotification() override;

    void OnProductClicked(const std::string& productId);
    void OnAcceptButtonClicked();
    // Nothing while a reward must be chosen; otherwise the stamp card opens again.
    void Close() override;

    // Collecting, though no row's tier is reached: the popup may be closed to collect later.
    bool NothingToChoose() const;
    const std::string& Chosen() const { return _choosenTemplate; }
    const std::vector<StampChooseAnimalViewModel*>& Rows() const;

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_chooseAnimalConfig", _chooseAnimalConfig);
        v("_acceptButton", _acceptButton);
        v("_scrollbar", _scrollbar);
        v("_descriptionText", _descriptionText);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void Init() override;
    void LateInit() override;

private:
    using Rows_ = ui::ListProvider<VOPremiumAccountStampTemplate, StampChooseAnimalViewModel>;
    void BuildRows();
    void Leave();

    std::unique_ptr<Rows_> _rows;
    PremiumAccountManager* _manager = nullptr;
    std::vector<VOPremiumAccountStampTemplate> _stampTemplates;
    bool _isCollectible = false;
    std::string _choosenTemplate;
};

void RegisterStampChooseAnimalViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
