/*
 * Shows the player's collections as a list of cards and, for a chosen one, a grid of its products
 * with progress and a redeem button. The window takes collections from ProductCollectionManager,
 * filters them by difficulty and redeemed state, and hands them with one shared park index to the
 * cards; a tapped card sends the collection's id up to the window, which opens the detail view.
 * Each product card gathers facts about its product once per refresh, and free functions turn
 * those facts into the tool tip, the icon and the tap action. A warehouse change rebuilds the
 * list.
 */
#include "features/products/collections/ProductCollectionWindow.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductSourcePopups.h"
#include "features/products/VOProduct.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>

namespace mirelon::features {

namespace {

// Kept in the key-value store as 1 for hidden and 0 for shown; a missing key means that no choice
// was saved yet.
constexpr const char* HideClosedKey = "HideClosedCollections";

template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// The service is looked up by its interface, hence the cast; the result is null without a locator,
// without the service or when another implementation is registered.
ProductManager* ProductsOf(kernel::IServiceLocator* locator) {
    return dynamic_cast<ProductManager*>(ServiceOf<server::IProductManager>(locator));
}

// Switches the whole object that carries the widget, not just the component. A null widget is
// skipped, so a layout may leave one out.
void Show(platform::Component* widget, bool on) {
    if (widget != nullptr) {
        widget->Owner().SetActive(on);
    }
}

void Show(platform::SceneObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

void SetProgress(platform::Slider* slider, const CollectionProgress& progress) {
    if (slider == nullptr) {
        return;
    }
    slider->SetMaxValue(static_cast<float>(progress.Total));
    slider->SetValue(static_cast<float>(progress.Found));
    if (auto* text = slider->Owner().GetComponent<ui::SliderTextHelper>()) {
        text->UpdateSliderText(*slider);
    }
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// --- rules ------------------------------------------------------------------------------------------

std::vector<const ProductCollectionTemplate*>
FilterCollections(const std::vector<const ProductCollectionTemplate*>& collections,
                  const std::vector<std::string>& redeemed, bool hideRedeemed,
                  ProductCollectionCategory category) {
    // The order of the input is kept and null entries are dropped. The category none means no
    // filter: with easy, medium and easy collections, easy lists two and none lists three.
    std::vector<const ProductCollectionTemplate*> listed;
    for (const ProductCollectionTemplate* collection : collections) {
        if (collection == nullptr || (hideRedeemed && Contains(redeemed, collection->Identifier))) {
            continue;
        }
        if (category != ProductCollectionCategory::none && collection->Category != category) {
            continue;
        }
        listed.push_back(collection);
    }
    return listed;
}

std::string CollectionStarSprite(ProductCollectionCategory category) {
    switch (category) {
    case ProductCollectionCategory::hard:
        return "collection_icon_three_stars_big";
    case ProductCollectionCategory::medium:
        return "collection_icon_two_stars_big";
    default:
        return "collection_icon_one_stars_big";
    }
}

// Works like CheckCollectionProduct but keeps apart two reasons for a product not counting: no
// such animal, or an animal below the level. With level 5 and animals at 2 and 6, the first sets
// Found and LevelTooLow, the second clears LevelTooLow and sets Done; with the level 2 animal
// alone, the product stays found but too low.
CollectionProductMatch MatchCollectionProduct(const VOProduct& product, std::int32_t level,
                                              const park::VOParkHolder* parks) {
    CollectionProductMatch match;
    if (parks == nullptr) {
        return match;
    }
    const auto& construction = product.ConstructionData();
    const park::ConstructionInfo* info = construction ? &*construction : nullptr;
    for (const auto& park : parks->AllParksData()) {
        if (park == nullptr) {
            continue;
        }
        for (const auto& animal : park->Animals) {
            if (!animal.MatchesWithProduct(info, 0)) {
                continue;
            }
            match.Found = true;
            if (animal.Level >= level) {
                match.LevelTooLow = false;
                match.Done = true;
                return match;
            }
            // The search goes on after a low animal, as a later one, also in another park, may
            // reach the level.
            match.LevelTooLow = true;
        }
        // A decoration has no level to reach, so one match completes the product.
        for (const auto& decoration : park->Decorations) {
            if (decoration.MatchesWithProduct(info, 0)) {
                match.Found = true;
                match.Done = true;
                return match;
            }
        }
    }
    return match;
}

namespace {

// The missing product's source, for the tool tip, the icon and the tap alike; none when nothing
// special is known.
enum class MissingSource { None, AnimalReward, PaymentItem, Booster };

// The first source that applies wins: collection reward, then payment item, then booster.
// withPayment is set for the tap alone; a payment item that is also in a booster gets the booster
// icon and text, but a tap opens the payment notice.
MissingSource SourceOf(const CollectionProductFacts& facts, bool withPayment) {
    if (facts.AnimalReward) {
        return MissingSource::AnimalReward;
    }
    if (withPayment && facts.PaymentItem) {
        return MissingSource::PaymentItem;
    }
    return facts.BoosterType ? MissingSource::Booster : MissingSource::None;
}

} // namespace

// The earlier check wins, so a guild statue keeps its text even when it is locked. The lock and
// the source matter just for a product that is not found in the parks.
std::string CollectionTooltipKey(const CollectionProductFacts& facts) {
    const std::string notAvailable = "popup_product_collection_product_not_available_text";
    if (!facts.Matched) {
        return notAvailable;
    }
    if (facts.GuildStatue) {
        return "popup_product_collection_club_contest_text";
    }
    if (facts.Locked && !facts.Found) {
        if (facts.LockedByTask) {
            return "popup_locked_quest_desc";
        }
        if (facts.MinLevel < facts.PlayerLevel) {
            return notAvailable;
        }
    }
    if (!facts.Found) {
        switch (SourceOf(facts, false)) {
        case MissingSource::AnimalReward:
            return "popup_product_collection_other_collection_text";
        case MissingSource::Booster:
            return "popup_product_collection_product_available_booster_text";
        default:
            break;
        }
    }
    return notAvailable;
}

// An empty name means no icon, and Refresh then hides the widget. A guild statue and a found
// product get none, even when the animal's level is too low.
std::string CollectionStateIcon(const CollectionProductFacts& facts) {
    if (!facts.Matched || facts.GuildStatue) {
        return {};
    }
    if (facts.Locked && !facts.Found) {
        if (facts.MinLevel < facts.PlayerLevel) {
            return "xp_big";
        }
        if (facts.LockedByTask) {
            return "icon_quest_lock";
        }
    }
    if (facts.Found) {
        return {};
    }
    switch (SourceOf(facts, false)) {
    case MissingSource::AnimalReward:
        return "collection_icon_colour";
    case MissingSource::Booster:
        return "achievements_booster";
    default:
        return {};
    }
}

// A lock counts as long as the product is missing from the parks; once found, the level is the one
// thing left to report, and a found product at its level does nothing.
CollectionProductTap CollectionProductTapOf(const CollectionProductFacts& facts) {
    if (!facts.Matched) {
        return CollectionProductTap::LogNoMatch;
    }
    if (facts.GuildStatue) {
        return CollectionProductTap::GuildStatue;
    }
    if (facts.Locked && !facts.Found) {
        return CollectionProductTap::Locked;
    }
    if (facts.Found) {
        return facts.LevelTooLow ? CollectionProductTap::LevelTooLow : CollectionProductTap::Nothing;
    }
    switch (SourceOf(facts, true)) {
    case MissingSource::AnimalReward:
        return CollectionProductTap::InCollection;
    case MissingSource::PaymentItem:
        return CollectionProductTap::PaymentItem;
    case MissingSource::Booster:
        return CollectionProductTap::InBooster;
    case MissingSource::None:
        break;
    }
    // With no special source the shop flag decides: a product flagged for the shop gets the shop
    // notice as well as the not-available one.
    return facts.InShop ? CollectionProductTap::InShopAndNotAvailable : CollectionProductTap::NotAvailable;
}

// --- the overview card ------------------------------------------------------------------------------

void ProductCollectionViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClicked(); });
    }
}

// A null collection hides the card, which is how the list resets its cards. The index is held
// through a shared_ptr, so it stays alive for this card after the window builds a new one.
void ProductCollectionViewModel::ProductCollection(const ProductCollectionTemplate* collection,
                                                   std::shared_ptr<const CollectionParkIndex> parks) {
    _productCollection = collection;
    _parks = std::move(parks);
    if (collection == nullptr) {
        Owner().SetActive(false);
        return;
    }
    // Switched on before Refresh, because Refresh turns the card off again when its reward is
    // unknown; a card reused after such a case would otherwise stay hidden.
    Owner().SetActive(true);
    Refresh();
}

void ProductCollectionViewModel::Refresh() {
    const ProductCollectionTemplate& collection = *_productCollection;
    auto* manager = ServiceOf<ProductCollectionManager>(_serviceLocator);
    const ProductManager* products = ProductsOf(_serviceLocator);
    if (_headerStarImage != nullptr) {
        _headerStarImage->SetSprite(CollectionStarSprite(collection.Category));
    }
    const std::string rewardId = collection.RewardProductId();
    // A reward without a product id skips this block and the card stays visible. An id that the
    // catalogue does not know hides the card, and the redeemed mark and the progress are left as
    // they were.
    if (!rewardId.empty()) {
        const VOProduct* reward = products != nullptr ? products->FindProduct(rewardId) : nullptr;
        if (reward == nullptr) {
            platform::EngineLog::Warning("Reward Product " + rewardId +
                                         " could not be evaluated! Object is deaktivatet.");
            Owner().SetActive(false);
            return;
        }
        if (_productImage != nullptr) {
            _productImage->SetSprite(reward->Skin());
        }
        if (_productName != nullptr) {
            _productName->SetText(reward->LocalizedName());
        }
    }
    Show(_closedImage, manager != nullptr && manager->CollectionIsRedeemed(collection.Identifier));
    if (manager != nullptr) {
        SetProgress(_slider, _parks != nullptr ? manager->Progress(collection, *_parks)
                                               : manager->Progress(collection));
    }
}

void ProductCollectionViewModel::OnClicked() {
    if (_productCollection != nullptr) {
        // The name must equal the one ProductCollectionWindow registers in OnAwake, since the call
        // is resolved by text and not by type; the id travels as the text argument.
        Owner().SendMessageUpwards("EnableDetailCollectionsView",
                                   platform::MethodArgument::Text(_productCollection->Identifier));
    }
}

// --- the grid's product card ------------------------------------------------------------------------

void CollectionProductViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClicked(); });
    }
}

// Level and CollectionID have to be set before this call, because Refresh reads both. A null
// product resets the facts and leaves the visuals unchanged.
void CollectionProductViewModel::Product(const VOProduct* product) {
    _product = product;
    Refresh();
}

// Draws the product as complete. The check mark widget also serves as the lock, so its sprite is
// set again here; _facts must be filled in before, as the tool tip is built from them.
void CollectionProductViewModel::ShowDone() {
    _done = true;
    if (_checkMark != nullptr) {
        _checkMark->SetSprite("icon_check");
    }
    if (_productImage != nullptr) {
        _productImage->SetMaterial(StandarddMaterial);
    }
    Show(_checkMark, true);
    SetupTooltip(true);
}

void CollectionProductViewModel::Refresh() {
    // Everything starts from default facts, since cards are reused for other products and a
    // leftover flag would change icon, tool tip and tap.
    _facts = CollectionProductFacts{};
    _done = false;
    if (_product == nullptr) {
        return;
    }
    const VOProduct& product = *_product;
    if (_productImage != nullptr) {
        _productImage->SetSprite(product.Skin());
    }
    auto* manager = ServiceOf<ProductCollectionManager>(_serviceLocator);
    const ProductManager* products = ProductsOf(_serviceLocator);
    const auto* users = ServiceOf<server::IUserManager>(_serviceLocator);
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    _facts.GuildStatue = products != nullptr && products->IsGuildStatue(product);
    _facts.Locked = product.IsLocked();
    _facts.LockedByTask = product.IsLockedByTask();
    _facts.MinLevel = static_cast<std::int32_t>(product.MinLevel());
    _facts.PlayerLevel = user != nullptr ? user->CurrentLevel() : 0;
    _facts.AnimalReward = manager != nullptr && manager->IsAnimalCollectionReward(product);
    _facts.BoosterType = products != nullptr ? products->IsProductInBooster(product) : std::nullopt;
    _facts.InShop = HasFlag(product.IncludeFlags(), IncludeCategory::include_shop);
    if (auto* popups = ServiceOf<ProductSourcePopups>(_serviceLocator)) {
        _facts.PaymentItem = popups->IsPaymentProdutc(product);
    }
    // In a redeemed collection each product shows as done whatever the parks hold now, so an
    // object removed afterwards does not undo the picture.
    if (manager != nullptr && manager->CollectionIsRedeemed(CollectionID)) {
        _facts.Matched = false;
        ShowDone();
        return;
    }
    // The level sits in a badge, the text's parent object; the badge is hidden for a guild statue,
    // while the text is set either way.
    if (_levelText != nullptr) {
        if (platform::SceneObject* badge = _levelText->Owner().Parent()) {
            badge->SetActive(!_facts.GuildStatue);
        }
        _levelText->SetText(std::to_string(Level));
    }
    // The grayable material marks a product that is not complete yet; ShowDone replaces it with
    // the standard one.
    if (_productImage != nullptr) {
        _productImage->SetMaterial(GrayableMaterial);
    }
    Show(_checkMark, _facts.Locked);
    if (_facts.Locked && _checkMark != nullptr) {
        _checkMark->SetSprite("lock_icn");
    }
    const CollectionProductMatch match =
        MatchCollectionProduct(product, Level, manager != nullptr ? manager->Parks() : nullptr);
    // Copied into _facts before the parts that depend on them: the state icon, the tool tip and a
    // later tap all use these two values.
    _facts.Found = match.Found;
    _facts.LevelTooLow = match.LevelTooLow;
    // A product that is locked but already complete ends here, and ShowDone turns the lock drawn
    // above into a check.
    if (match.Done) {
        ShowDone();
        return;
    }
    const std::string icon = CollectionStateIcon(_facts);
    Show(_stateIcon, !icon.empty());
    if (_stateIcon != nullptr && !icon.empty()) {
        _stateIcon->SetSprite(icon);
    }
    SetupTooltip(true);
}

void CollectionProductViewModel::SetupTooltip(bool active) {
    if (_tooltip == nullptr || _product == nullptr) {
        return;
    }
    _tooltip->SetEnabled(active);
    if (!active) {
        return;
    }
    const kernel::ILoca* loca = ServiceOf<kernel::ILoca>(_serviceLocator);
    const std::string key = CollectionTooltipKey(_facts);
    std::string text;
    // Two texts have a placeholder that needs a name looked up first: a task template id of task_7
    // is translated through the key task_7_name, a booster type likewise. The other keys are
    // translated as they are.
    if (key == "popup_locked_quest_desc") {
        text = server::LocaText(loca, key, "quest",
                                server::LocaText(loca, _product->TaskTemplateId() + "_name"));
    } else if (key == "popup_product_collection_product_available_booster_text" && _facts.BoosterType) {
        text = server::LocaText(loca, key, "booster", server::LocaText(loca, *_facts.BoosterType + "_name"));
    } else {
        text = server::LocaText(loca, key);
    }
    _tooltip->SetTextAlreadyTranslatet(_product->LocalizedName(), std::move(text));
}

void CollectionProductViewModel::OnClicked() {
    if (_product == nullptr) {
        return;
    }
    auto* popups = ServiceOf<ProductSourcePopups>(_serviceLocator);
    // The tap is judged by the facts of the last Refresh, not by the parks at this moment.
    const CollectionProductTap tap = CollectionProductTapOf(_facts);
    if (tap == CollectionProductTap::LogNoMatch) {
        platform::EngineLog::Error("No entity match result for: " + _product->Id().ToString());
        return;
    }
    if (popups == nullptr) {
        return;
    }
    switch (tap) {
    case CollectionProductTap::GuildStatue:
        popups->ShowGuilStatueNotification(*_product);
        return;
    case CollectionProductTap::Locked:
        popups->ShowLockedNotification(*_product);
        return;
    case CollectionProductTap::LevelTooLow:
        popups->ShowLevelToLowNotification(Level, *_product);
        return;
    case CollectionProductTap::InCollection:
        popups->ShowInCollectionNotification(*_product);
        return;
    case CollectionProductTap::PaymentItem:
        popups->ShowPaymentItemNotification(*_product);
        return;
    // CollectionProductTapOf gives InBooster just when BoosterType holds a value, which is what
    // permits the dereference.
    case CollectionProductTap::InBooster:
        popups->ShowInBoosterNotification(*_facts.BoosterType, *_product);
        return;
    case CollectionProductTap::InShopAndNotAvailable:
        popups->ShowInShopNotification(_product);
        popups->ShowNotAvailableNotification(Level, *_product);
        return;
    case CollectionProductTap::NotAvailable:
        popups->ShowNotAvailableNotification(Level, *_product);
        return;
    case CollectionProductTap::Nothing:
    case CollectionProductTap::LogNoMatch:
        return;
    }
}

// --- the window ---------------------------------------------------------------------------------------

ProductCollectionWindow::ProductCollectionWindow() = default;
ProductCollectionWindow::~ProductCollectionWindow() = default;

void ProductCollectionWindow::OnAwake() {
    BaseWindow::OnAwake();
    RegisterMethod("EnableDetailCollectionsView", [this](const platform::MethodArgument& argument) {
        EnableDetailCollectionsView(argument.text);
    });
    RegisterMethod("OnToggleRarity", [this](const platform::MethodArgument& argument) {
        OnToggleRarity(static_cast<std::int32_t>(argument.number));
    });
    const std::vector<platform::Toggle*> toggles = DifficultyToggles();
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        // The position in the group is the difficulty, shifted by one because 0 stands for none:
        // index 0 is easy, 1 medium, 2 hard. Reordering the toggles in the scene changes what they
        // filter.
        const auto rarity = static_cast<std::int32_t>(i + 1);
        toggles[i]->OnValueChanged().AddListener([this, rarity](bool on) {
            // A toggle reports being switched off as well; reacting to that could bring back the
            // difficulty the player has just left.
            if (on) {
                OnToggleRarity(rarity);
            }
        });
    }
    if (_hideClosedToggle != nullptr) {
        _hideClosedToggle->OnValueChanged().AddListener([this](bool) { ToggleHideClosedCollections(); });
    }
    if (_redeemButton != nullptr) {
        _redeemButton->OnClick().AddListener([this] { OnRedeemCollection(); });
    }
    if (_backButton != nullptr) {
        _backButton->OnClick().AddListener([this] { OnBackToOverview(); });
    }
}

std::vector<platform::Toggle*> ProductCollectionWindow::DifficultyToggles() const {
    std::vector<platform::Toggle*> toggles;
    if (_difficultyToggleGroup != nullptr) {
        for (platform::SceneObject* child : _difficultyToggleGroup->Owner().Children()) {
            if (auto* toggle = child->GetComponent<platform::Toggle>()) {
                toggles.push_back(toggle);
            }
        }
    }
    return toggles;
}

bool ProductCollectionWindow::DetailShown() const {
    return _detailCollectionsContainer != nullptr && _detailCollectionsContainer->ActiveSelf();
}

void ProductCollectionWindow::Init() {
    BaseWindow::Init();
    if (!_productCollectionListProvider && _productCollectionListConfig != nullptr) {
        _productCollectionListProvider = std::make_unique<
            ui::SwipeListContentProvider<ProductCollectionViewModel, const ProductCollectionTemplate*>>(
            *_productCollectionListConfig);
        // The delegate reads _parkIndex when a card is filled, not when the delegate is set, so
        // cards filled later get the index of the current listing.
        _productCollectionListProvider->UpdateDelegate =
            [this](ProductCollectionViewModel& card, const ProductCollectionTemplate* const& collection,
                   std::int32_t, std::int32_t) { card.ProductCollection(collection, _parkIndex); };
        _productCollectionListProvider->ResetDelegate = [](ProductCollectionViewModel& card, std::int32_t) {
            card.ProductCollection(nullptr);
        };
    }
    _productCollectionManager = ServiceOf<ProductCollectionManager>(_serviceLocator);
    // RedeemProductCollectionRewardCommand publishes this message, so a paid collection changes in
    // the list without a call from the manager.
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::WarehouseProductsChangedMessage>(
            [this](const kernel::WarehouseProductsChangedMessage&) { SetupCurrentCollectionsOverview(); }));
    }
    _currentFilter = ProductCollectionCategory::easy;
    if (auto* store = ServiceOf<platform::IKeyValueStore>(_serviceLocator); store != nullptr) {
        // A saved choice sets the toggle; without one, the toggle's own starting state is saved.
        // It is set without notifying, as its listener would write the store and rebuild the list
        // in the middle of Init.
        if (store->Has(HideClosedKey)) {
            if (_hideClosedToggle != nullptr) {
                _hideClosedToggle->SetIsOnWithoutNotify(store->GetInt(HideClosedKey) == 1);
            }
        } else if (_hideClosedToggle != nullptr) {
            store->SetInt(HideClosedKey, _hideClosedToggle->IsOn() ? 1 : 0);
        }
    }
    _hideClosedCollections = _hideClosedToggle != nullptr && _hideClosedToggle->IsOn();
    EnableCollectionsOverview(true);
}

// A reset goes back to easy, as on opening and after redeeming; the back button passes false and
// keeps the chosen difficulty.
void ProductCollectionWindow::EnableCollectionsOverview(bool reset) {
    Show(_detailCollectionsContainer, false);
    Show(_allCollectionsContainer, true);
    Show(_difficultyToggleGroup, true);
    Show(_hideClosedToggle, true);
    if (reset) {
        _currentFilter = ProductCollectionCategory::easy;
        const std::vector<platform::Toggle*> toggles = DifficultyToggles();
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            // Sets the first toggle to match the easy filter above. Notifying would call
            // OnToggleRarity and build the list once more than needed.
            toggles[i]->SetIsOnWithoutNotify(i == 0);
        }
    }
    SetupCurrentCollectionsOverview();
}

void ProductCollectionWindow::SetupCurrentCollectionsOverview() {
    _listed.clear();
    if (_productCollectionManager != nullptr) {
        const std::vector<const ProductCollectionTemplate*> collections =
            _productCollectionManager->GetCurrentlyCollections(!_hideClosedCollections);
        _listed = FilterCollections(collections, _productCollectionManager->RedeemedCollections(),
                                    _hideClosedCollections, _currentFilter);
        // One pass over the parks for every card of the listing.
        _parkIndex = std::make_shared<const CollectionParkIndex>(_productCollectionManager->ParkIndex());
    }
    std::string ids;
    for (const ProductCollectionTemplate* collection : _listed) {
        ids += (ids.empty() ? ": " : ", ") + collection->Identifier;
    }
    platform::EngineLog::Info("[Collections] window lists " + std::to_string(_listed.size()) +
                              " of difficulty " + std::to_string(static_cast<std::int32_t>(_currentFilter)) +
                              (_hideClosedCollections ? ", redeemed hidden" : "") + ids);
    if (_productCollectionListProvider && _productCollectionListConfig != nullptr) {
        _productCollectionListProvider->UpdateData(_listed);
        _productCollectionListConfig->UpdateDataProvider(*_productCollectionListProvider);
    }
}

// The number is the enum value: 1 easy, 2 medium, 3 hard. It comes from the toggles or, through
// RegisterMethod, as the number argument of a scene message.
void ProductCollectionWindow::OnToggleRarity(std::int32_t rarity) {
    _currentFilter = static_cast<ProductCollectionCategory>(rarity);
    SetupCurrentCollectionsOverview();
}

void ProductCollectionWindow::ToggleHideClosedCollections() {
    _hideClosedCollections = _hideClosedToggle != nullptr && _hideClosedToggle->IsOn();
    if (auto* store = ServiceOf<platform::IKeyValueStore>(_serviceLocator)) {
        store->SetInt(HideClosedKey, _hideClosedCollections ? 1 : 0);
    }
    SetupCurrentCollectionsOverview();
}

void ProductCollectionWindow::EnableDetailCollectionsView(const std::string& collectionId) {
    Show(_allCollectionsContainer, false);
    Show(_difficultyToggleGroup, false);
    Show(_hideClosedToggle, false);
    Show(_detailCollectionsContainer, true);
    _selectedCollection = _productCollectionManager != nullptr
                              ? _productCollectionManager->GetCollectionByID(collectionId)
                              : nullptr;
    if (_selectedCollection == nullptr) {
        platform::EngineLog::Warning("[Collections] no collection " + collectionId);
        return;
    }
    const ProductCollectionTemplate& collection = *_selectedCollection;
    const ProductManager* products = ProductsOf(_serviceLocator);
    std::vector<const VOProduct*> list;
    // An id missing from the catalogue gets no card but still counts in the progress: with 5 ids
    // and one unknown, the grid shows 4 cards and the bar reaches 4 of 5 at most.
    for (const std::string& id : collection.ProductIds) {
        if (const VOProduct* product = products != nullptr ? products->FindProduct(id) : nullptr) {
            list.push_back(product);
        }
    }
    if (productGridContainer != nullptr && CollectionProductViewModelTemplate != nullptr) {
        std::vector<CollectionProductViewModel*> cards;
        for (platform::SceneObject* child : productGridContainer->Children()) {
            if (auto* card = child->GetComponent<CollectionProductViewModel>()) {
                cards.push_back(card);
            }
        }
        // Existing cards are kept when their number fits the products and are given new ones
        // below; otherwise the grid is cleared and built afresh.
        if (cards.empty() || cards.size() != list.size()) {
            productGridContainer->DestroyChildren();
            cards.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                platform::SceneObject& made =
                    Owner().Graph().Instantiate(*CollectionProductViewModelTemplate, productGridContainer);
                made.SetActive(true);
                if (auto* card = made.GetComponent<CollectionProductViewModel>()) {
                    cards.push_back(card);
                }
            }
        }
        // Both bounds are needed: an instantiated object without the component adds no card, which
        // leaves cards shorter than list.
        for (std::size_t i = 0; i < list.size() && i < cards.size(); ++i) {
            cards[i]->Level = collection.AnimalLevel;
            cards[i]->CollectionID = collection.Identifier;
            cards[i]->Product(list[i]);
        }
    }
    const std::string rewardId = collection.RewardProductId();
    const VOProduct* reward =
        !rewardId.empty() && products != nullptr ? products->FindProduct(rewardId) : nullptr;
    if (reward == nullptr) {
        return;
    }
    if (_productImage != nullptr) {
        _productImage->SetSprite(reward->Skin());
    }
    if (_productName != nullptr) {
        _productName->SetText(std::to_string(collection.RewardAmount()) + "x " + reward->LocalizedName());
    }
    // The manager is not null here, because _selectedCollection came from it. Progress is counted
    // from the current park records, not from the index of the list, so objects built since then
    // are included.
    const CollectionProgress progress = _productCollectionManager->Progress(collection);
    SetProgress(_detailViewSlider, progress);
    const bool redeemed = _productCollectionManager->CollectionIsRedeemed(collection.Identifier);
    Show(_doneImage, redeemed);
    // Offers the reward just while it can be paid: complete and not redeemed. RedeemCollection
    // checks the same again, plus the available list.
    Show(_redeemButton, progress.IsDone() && !redeemed);
}

void ProductCollectionWindow::OnRedeemCollection() {
    if (_productCollectionManager != nullptr && _selectedCollection != nullptr) {
        // The result is not looked at: a refused redeem, which the manager logs, returns to the
        // overview like a successful one.
        _productCollectionManager->RedeemCollection(_selectedCollection->Identifier);
    }
    EnableCollectionsOverview(true);
}

void ProductCollectionWindow::OnBackToOverview() {
    EnableCollectionsOverview(false);
}

void ProductCollectionWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

void RegisterCollectionViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<ProductCollectionViewModel>(registry, "ProductCollectionViewModel");
    platform::RegisterComponent<CollectionProductViewModel>(registry, "CollectionProductViewModel");
    platform::RegisterComponent<ProductCollectionWindow>(registry, "ProductCollectionWindow");
}

} // namespace mirelon::features
