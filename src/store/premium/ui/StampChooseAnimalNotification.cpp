/*
 * Shows the products that each premium tier offers as a stamp reward and, in collecting mode, lets
 * the player choose one. Data runs downwards: ProcessData takes the stamp templates from the
 * popup's data, Init prepares the row list, and LateInit fills it through BuildRows, each row then
 * filling its product cards. A click runs upwards: the card calls its row, the row sends a message
 * up the scene, and the popup stores the product id and rebuilds the rows to move the mark.
 * _isCollectible separates collecting from viewing, and while it is set and a reward can be
 * chosen, Close refuses.
 */
#include "store/premium/ui/StampChooseAnimalNotification.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IProductManager.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"

#include <algorithm>
#include <limits>

namespace mirelon::store {

namespace {

// Products are looked up through the concrete class, so a locator with another implementation
// counts as having no catalogue.
features::ProductManager* CatalogueOf(kernel::IServiceLocator* locator) {
    return locator != nullptr
               ? dynamic_cast<features::ProductManager*>(locator->GetService<server::IProductManager>())
               : nullptr;
}

// A missing tier gets -1, the same value SetData starts from when there is no manager.
std::int32_t OrderOf(PremiumAccountLevelManager& levels, const VOPremiumAccountTierTemplate* tier) {
    return tier != nullptr ? levels.GetOrderForTemplate(*tier) : -1;
}

void SetShown(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

} // namespace

// --- one row ---------------------------------------------------------------------------------------

StampChooseAnimalViewModel::StampChooseAnimalViewModel() = default;
StampChooseAnimalViewModel::~StampChooseAnimalViewModel() = default;

const std::vector<features::ProductViewModel*>& StampChooseAnimalViewModel::Cards() const {
    // The function returns a reference, so the empty list must outlive the call; it stands in
    // until the provider exists.
    static const std::vector<features::ProductViewModel*> none;
    return _cards ? _cards->DataProvider() : none;
}

void StampChooseAnimalViewModel::SetData(const VOPremiumAccountStampTemplate& stampTemplate,
                                         bool isCollectible, const std::string& chosenProductId) {
    _template = stampTemplate;
    _isCollectible = isCollectible;
    _choosenTemplate = chosenProductId;
    // Rows are filled again on every BuildRows, so the tier data is cleared first; otherwise a row
    // would keep its old tier when no manager is found.
    _tierOfStampTemplate = nullptr;
    _currentTierOrder = -1;
    _tierOrder = -1;
    if (PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator)) {
        PremiumAccountLevelManager& levels = manager->LevelManager();
        _tierOfStampTemplate = levels.GetTierTemplateById(stampTemplate.PremiumTierId);
        _tierOrder = OrderOf(levels, _tierOfStampTemplate);
        _currentTierOrder = OrderOf(levels, levels.GetCurrentTier());
    }
    // A row of an unknown tier stays locked: it has no position to be reached.
    if (_tierOfStampTemplate == nullptr) {
        // Left at -1, an unknown tier would tie with a player who has no current tier. The largest
        // value lies beyond what a real order reaches.
        _tierOrder = std::numeric_limits<std::int32_t>::max();
    }
    _actions.clear();
    const features::ProductManager* products = CatalogueOf(_serviceLocator);
    for (const std::string& id : stampTemplate.ProductIdList) {
        const features::VOProduct* product = products != nullptr ? products->FindProduct(id) : nullptr;
        // Ids without a product are dropped here, so _actions never holds null. The card delegate
        // in Refresh relies on that, as it reads the product without a test.
        if (product == nullptr) {
            platform::EngineLog::Warning("[Premium] stamp reward " + id + " is not in the catalogue");
            continue;
        }
        _actions.push_back(product);
    }
    Refresh();
}

void StampChooseAnimalViewModel::Refresh() {
    // The card list is created on the first Refresh that finds a complete configuration and is
    // reused afterwards. Without one the row still shows its tier text and lock state.
    if (!_cards && _productList != nullptr && _productList->Prefab != nullptr &&
        _productList->LayoutGroup != nullptr) {
        _cards = std::make_unique<Cards_>(*_productList);
    }
    if (_cards) {
        _cards->UpdateDelegate = [this](features::ProductViewModel& card,
                                        const features::VOProduct* product) {
            card.Owner().SetName(product->Id().ToString());
            card.Product(product);
            card.CallBackAction = [this](const features::VOProduct& p) { OnProductClicked(p); };
            // Compares with the chosen id on each update, so the mark leaves the old card and
            // appears on the new one when the popup rebuilds its rows.
            card.SetOptionalImageElement(!_choosenTemplate.empty() && product->Id() == _choosenTemplate);
        };
        _cards->UpdateData(_actions);
    }
    if (_premiumAccountTierText != nullptr) {
        _premiumAccountTierText->SetText(_tierOfStampTemplate != nullptr
                                             ? content::Loca::Get(_tierOfStampTemplate->NameKey())
                                             : std::string());
    }
    // The order is held inside the sprite list: with three banners, order 5 shows the last one. An
    // unknown tier is left out, because its huge order would otherwise pick the last banner too.
    if (_banner != nullptr && !_bannerSprites.empty() && _tierOfStampTemplate != nullptr) {
        const auto index = static_cast<std::size_t>(
            std::clamp<std::int32_t>(_tierOrder, 0, static_cast<std::int32_t>(_bannerSprites.size()) - 1));
        _banner->SetSprite(_bannerSprites[index]);
    }
    const bool locked = Locked();
    if (_productList != nullptr && _productList->LayoutGroup != nullptr) {
        // Has to follow UpdateData so that cards created just now are covered. Setting the empty
        // material matters as much as the grey one, since it clears the grey from a row that is no
        // longer locked.
        for (platform::Image* image :
             _productList->LayoutGroup->Owner().GetComponentsInChildren<platform::Image>(true)) {
            image->SetMaterial(locked ? _greyMat : std::string());
        }
    }
    SetShown(_greyOverlay, locked);
}

void StampChooseAnimalViewModel::OnProductClicked(const features::VOProduct& product) {
    // Cards call back in locked rows and in viewing mode as well, so the click is stopped here and
    // not at the card.
    if (!_isCollectible || Locked()) {
        return;
    }
    // The row does not know the popup. The message climbs the scene to the method that the popup
    // registers under the same name in OnAwake, with the product id as text.
    Owner().SendMessageUpwards(ProductClickedMessage,
                               platform::MethodArgument::Text(product.Id().ToString()));
}

// --- the popup -------------------------------------------------------------------------------------

StampChooseAnimalNotification::StampChooseAnimalNotification() = default;
StampChooseAnimalNotification::~StampChooseAnimalNotification() = default;

const std::vector<StampChooseAnimalViewModel*>& StampChooseAnimalNotification::Rows() const {
    static const std::vector<StampChooseAnimalViewModel*> none;
    return _rows ? _rows->DataProvider() : none;
}

void StampChooseAnimalNotification::OnAwake() {
    StandardNotification::OnAwake();
    PublishOperation("OnAcceptButtonClicked",
                     [this](const ui::BinderParameters&) { OnAcceptButtonClicked(); });
    // Receives what a row sends from its own OnProductClicked; the argument's text is the product
    // id.
    RegisterMethod(StampChooseAnimalViewModel::ProductClickedMessage,
                   [this](const platform::MethodArgument& argument) { OnProductClicked(argument.text); });
}

void StampChooseAnimalNotification::RegisterServices() {
    StandardNotification::RegisterServices();
    _manager = FindPremiumAccountManager(_serviceLocator);
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<ExtensionRewardChosenMessage>([this](const auto&) {
            // Collecting mode must end before Close is called, because Close returns without
            // effect while a reward is still open to choose.
            _isCollectible = false;
            Close();
        }));
    }
}

void StampChooseAnimalNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    // An earlier choice is dropped and the accept button blocked, so each new set of data starts
    // with nothing chosen until a card is clicked.
    _choosenTemplate.clear();
    if (_acceptButton != nullptr) {
        _acceptButton->SetInteractable(false);
    }
    // Data of another type, or none at all, leaves the popup in viewing mode with no rows.
    const auto* data = dynamic_cast<const StampChooseAnimalNotificationData*>(_data.get());
    _stampTemplates = data != nullptr ? data->StampTemplates : std::vector<VOPremiumAccountStampTemplate>();
    _isCollectible = data != nullptr && data->IsCollectible;
    if (_descriptionText != nullptr) {
        if (_isCollectible) {
            std::string name;
            auto* users =
                _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
            if (const server::IUser* user = users != nullptr ? users->User() : nullptr) {
                name = user->Username();
            }
            // The name is typed by a player and goes into text that may carry markup, so it is
            // escaped to show as plain characters. Without a user the placeholder is filled with
            // an empty name.
            _descriptionText->SetText(
                content::Loca::Get("popup_pma_stamps_choose_animal_desc_redeem",
                                   std::vector<std::string>{"username", content::EscapeRichText(name)}));
        } else {
            _descriptionText->SetText(content::Loca::Get("popup_pma_stamps_choose_animal_desc"));
        }
    }
}

void StampChooseAnimalNotification::Init() {
    StandardNotification::Init();
    if (!_rows && _chooseAnimalConfig != nullptr && _chooseAnimalConfig->Prefab != nullptr &&
        _chooseAnimalConfig->LayoutGroup != nullptr) {
        _rows = std::make_unique<Rows_>(*_chooseAnimalConfig);
        // The delegate reads the mode and the chosen id through this at the time a row is updated,
        // so a new choice reaches the rows with the next BuildRows and needs no new delegate.
        _rows->UpdateWithIndexDelegate = [this](StampChooseAnimalViewModel& row,
                                                const VOPremiumAccountStampTemplate& stamps,
                                                std::int32_t index) {
            row.Owner().SetName("Row" + std::to_string(index));
            row.SetData(stamps, _isCollectible, _choosenTemplate);
        };
    }
}

void StampChooseAnimalNotification::LateInit() {
    StandardNotification::LateInit();
    // Needs both the templates from ProcessData and the provider from Init. The scrollbar is set
    // only afterwards, once the rows it scrolls exist.
    BuildRows();
    if (_scrollbar != nullptr) {
        _scrollbar->SetValue(0.0f);
    }
    platform::EngineLog::Info(
        std::string("[Premium] stamp rewards: ") + std::to_string(_stampTemplates.size()) + " tiers, " +
        (_isCollectible ? "collecting" : "viewing") + (NothingToChoose() ? ", nothing to choose" : ""));
}

bool StampChooseAnimalNotification::NothingToChoose() const {
    if (!_isCollectible) {
        return false;
    }
    const auto& rows = Rows();
    // A row counts only if it is unlocked and has at least one product found in the catalogue.
    // With one unlocked but empty row and one locked row the result is true, and so it is with no
    // rows at all, which keeps the player from being stuck in the popup.
    return std::none_of(rows.begin(), rows.end(), [](const StampChooseAnimalViewModel* row) {
        return !row->Locked() && !row->Products().empty();
    });
}

void StampChooseAnimalNotification::BuildRows() {
    if (_rows) {
        _rows->UpdateData(_stampTemplates);
    }
    // Comes after the update because NothingToChoose reads the rows' lock state and products. The
    // close button is hidden while a choice is due, matching the refusal in Close.
    const bool closable = !_isCollectible || NothingToChoose();
    if (_closeButton != nullptr) {
        _closeButton->Owner().SetActive(closable);
    }
    if (_acceptButton != nullptr) {
        _acceptButton->Owner().SetActive(_isCollectible);
    }
}

void StampChooseAnimalNotification::OnProductClicked(const std::string& productId) {
    const features::ProductManager* products = CatalogueOf(_serviceLocator);
    // An id that the catalogue does not know leaves the earlier choice and the accept button as
    // they were.
    if (!_isCollectible || products == nullptr || products->FindProduct(productId) == nullptr) {
        return;
    }
    _choosenTemplate = productId;
    if (_acceptButton != nullptr) {
        _acceptButton->SetInteractable(true);
    }
    // Every row is filled again, since the previous choice may sit in a different row from the new
    // one.
    BuildRows();
    platform::EngineLog::Info("[Premium] stamp reward chosen: " + productId);
}

void StampChooseAnimalNotification::OnAcceptButtonClicked() {
    if (!_isCollectible || _choosenTemplate.empty()) {
        return;
    }
    const std::string chosen = _choosenTemplate;
    // The command's message ends the collecting mode and closes the popup; closing again is a no-op.
    const server::CommandResult result = std::make_shared<ChooseExtensionRewardCommand>(chosen)->Execute();
    // A refusal changes nothing in the popup: it stays open with the choice still marked, and the
    // player can accept again or pick another card.
    if (!result) {
        platform::EngineLog::Warning("[Premium] stamp reward " + chosen + " refused");
        return;
    }
    _isCollectible = false;
    Close();
}

void StampChooseAnimalNotification::Close() {
    // The first test makes a second call harmless, as happens when the reward message has already
    // closed the popup before OnAcceptButtonClicked calls Close. The second holds the popup open
    // while a reward is still to be chosen.
    if (!IsOpen() || (_isCollectible && !NothingToChoose())) {
        return;
    }
    // Leads back to the stamp card after viewing or after a reward was accepted. When collecting
    // found nothing to choose, the mode is still set, so the popup closes without showing the
    // card.
    if (!_isCollectible && _manager != nullptr) {
        _manager->ShowStampNotification(0);
    }
    StandardNotification::Close();
}

// The row has to be registered along with the popup, since the list builds rows from a prefab that
// carries this component.
void RegisterStampChooseAnimalViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<StampChooseAnimalViewModel>(registry, "StampChooseAnimalViewModel");
    platform::RegisterComponent<StampChooseAnimalNotification>(registry, "StampChooseAnimalNotification");
}

} // namespace mirelon::store
