/*
 * Runs the enclosure information window with its objects tab and animals tab. The window action
 * holds the enclosure weakly; SwitchTab resolves it, closes one tab view and opens the other,
 * which then reads the enclosure anew and fills its texts and list. The objects tab shows four
 * object slots and the decorations, the animals tab the animals and whether they can breed, with a
 * button that offers a remedy for the obstacle found. Lists are filled through providers made once
 * per view, which read the view's filter and enclosure members, so these must be set before a list
 * is shown.
 */
#include "features/enclosures/info/EnclosureInfoWindow.h"

#include "content/localisation/Loca.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContextMenu.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/lair/LairBreedingSeams.h"
#include "features/products/ProductRecords.h"
#include "features/products/ShopWindowAction.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IProductManager.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Displays.h"
#include "world/entities/GameEntity.h"
#include "world/entities/WeakModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <utility>

namespace mirelon::features {
namespace {

// Widget fields may be unset, so this helper and the next skip null instead of making each caller
// test.
void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Null when the provider has no entity or the entity holds no container; callers then treat the
// enclosure as empty.
world::IEnclosureContainerModule* ContainerOf(EnclosureDataProvider& enclosure) {
    world::GameEntity* entity = enclosure.Owner();
    return entity != nullptr ? entity->GetModule<world::IEnclosureContainerModule>() : nullptr;
}

// The lair among the enclosure's objects: the first enclosure object of the lair type.
const EnclosureObjectDataProvider* LairOf(const world::IEnclosureContainerModule& container) {
    for (const world::GameEntityPtr& entity : container.ContainedEntities()) {
        const auto* object = entity != nullptr ? entity->GetModule<EnclosureObjectDataProvider>() : nullptr;
        if (object != nullptr && object->Template().Type == park::EnclosureObjectTypes::Lair) {
            return object;
        }
    }
    return nullptr;
}

// The enclosure's own shop offer (its menu's), else the animal and enclosure constructions.
ProductFilter FilterOf(EnclosureDataProvider& enclosure) {
    world::GameEntity* entity = enclosure.Owner();
    const auto* menu = entity != nullptr ? entity->GetModule<EnclosureContextMenu>() : nullptr;
    return menu != nullptr ? menu->GetProductFilter() : EnclosureShopFilter();
}

// Fills a list of cells: the provider is made once, and each bound cell gets the enclosure's shop
// filter and entity with its entry; a released cell hides and forgets them.
template <class Cell, class Entry>
void ShowEntries(ui::SwipeListConfig& config,
                 std::unique_ptr<ui::SwipeListContentProvider<Cell, Entry>>& provider,
                 const std::vector<Entry>& entries, const ProductFilter& filter,
                 const std::weak_ptr<world::GameEntity>& enclosure,
                 void (Cell::*setData)(std::optional<Entry>)) {
    // Later calls reuse the provider and its delegates, so the filter, enclosure and setter of the
    // first call stay in force.
    if (!provider) {
        provider = std::make_unique<ui::SwipeListContentProvider<Cell, Entry>>(config);
        // Filter and enclosure are captured by reference. Callers must pass objects that live as
        // long as the provider, as the views do with their members; a local would dangle once the
        // function returned. New values in those members reach the cells at the next binding.
        provider->UpdateDelegate = [&filter, &enclosure, setData](Cell& cell, const Entry& entry,
                                                                  std::int32_t, std::int32_t) {
            cell.Filter = filter;
            cell.Enclosure = enclosure;
            (cell.*setData)(entry);
        };
        // Passing no data makes the cell hide itself; clearing the other two keeps a released cell
        // from acting for an enclosure it no longer shows.
        provider->ResetDelegate = [setData](Cell& cell, std::int32_t) {
            (cell.*setData)(std::nullopt);
            cell.Filter = ProductFilter();
            cell.Enclosure.reset();
        };
    }
    provider->UpdateData(entries);
    config.UpdateDataProvider(*provider);
}

} // namespace

ProductFilter EnclosureShopFilter() {
    // The two categories are or-ed as integers and cast back, which gives one value carrying the
    // bits of both.
    return ProductFilter(ProductCategory::construction,
                         static_cast<ShopCategories>(static_cast<std::int32_t>(ShopCategories::animal) |
                                                     static_cast<std::int32_t>(ShopCategories::enclosure)),
                         std::nullopt);
}

// The lock ends on return, so the pointer does not keep the enclosure alive. Use it at once and
// ask again for the next action; null means the enclosure is gone.
EnclosureDataProvider* EnclosureInfoWindowAction::DataProvider() const {
    const std::shared_ptr<world::GameEntity> entity = Enclosure.lock();
    return entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
}

// Object slots, both kinds of list cell and the remedies of the animals tab share this, so a
// changed option changes the way to the shop for them all.
void OpenShopForEnclosure(kernel::IMessageBus& bus, const kernel::SenderRef& sender,
                          const ProductFilter& filter) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.TypedWindowAction = std::make_shared<ShopWindowAction>(false, filter);
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = true;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, options));
}

// Object slot

void EnclosureObjectInfoViewModel::OnAwake() {
    if (_buyButton != nullptr) {
        _buyButton->OnClick().AddListener([this] { OnBuy(); });
    }
}

void EnclosureObjectInfoViewModel::Refresh(const server::IProduct* product, bool built,
                                           std::optional<ProductFilter> filter, std::int32_t playerLevel) {
    _product = product;
    _filter = std::move(filter);
    if (_productImage != nullptr) {
        _productImage->SetSprite(product != nullptr ? product->Skin() : std::string());
    }
    // The buy button and the check mark exclude each other: a built object shows the mark, a
    // missing one the button.
    SetActive(_buyButton != nullptr ? &_buyButton->Owner() : nullptr, !built);
    SetActive(_checkImage, built);
    // The rest concerns only the hidden buy button, so for a built object its lock state stays as
    // it last was.
    if (built) {
        return;
    }
    // A product with minimum level 5 is locked for a level 4 player, who sees "Lvl 5", and open at
    // level 5. Without a product nothing is locked, and the button leads to the shop with the
    // filter alone.
    const bool locked = product != nullptr && playerLevel < static_cast<std::int32_t>(product->MinLevel());
    SetActive(_shopImage, !locked);
    SetActive(_levelText != nullptr ? &_levelText->Owner() : nullptr, locked);
    if (locked) {
        SetText(_levelText, "Lvl " + std::to_string(product->MinLevel()));
    }
    if (_buyButton != nullptr) {
        _buyButton->SetInteractable(!locked);
    }
}

void EnclosureObjectInfoViewModel::OnBuy() {
    if (_bus != nullptr) {
        // The filter is missing only for a built object, whose button is hidden, or before the
        // first Refresh; a default filter stands in then.
        OpenShopForEnclosure(*_bus, _sender, _filter.value_or(ProductFilter()));
    }
}

// Objects tab

void EnclosureInfoObjectsView::RegisterServices() {
    ui::ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        // Looked up once and kept. Either may be null, and OpenTab then goes on without products
        // or with level 0.
        _products = _serviceLocator->GetService<server::IProductManager>();
        _users = _serviceLocator->GetService<server::IUserManager>();
    }
}

void EnclosureInfoObjectsView::OpenTab(EnclosureDataProvider& enclosure) {
    Owner().SetActive(true);
    world::IEnclosureContainerModule* container = ContainerOf(enclosure);
    const ProductFilter filter = FilterOf(enclosure);

    // The slots: the first shop product whose id holds the kind's text, checked when the
    // enclosure holds an object of that kind.
    std::vector<server::IProduct*> products;
    if (auto* catalogue = _products) {
        for (server::IProduct* product : catalogue->GetProducts()) {
            // Only products with the shop bit set are candidates. Their catalogue order is kept,
            // and it decides which one a slot shows when several ids match.
            if (product != nullptr && (product->IncludeCategory() &
                                       static_cast<std::uint32_t>(IncludeCategory::include_shop)) != 0) {
                products.push_back(product);
            }
        }
    }
    const auto* users = _users;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    // Without a user the level is 0, so a product with a minimum level above 0 shows as locked.
    const std::int32_t level = user != nullptr ? user->CurrentLevel() : 0;
    // One row per slot: the widget, the text searched for in product ids, which also names the
    // slot in the log, and the test that recognises a built object. The tests capture nothing,
    // which lets them convert to plain function pointers.
    struct Slot {
        EnclosureObjectInfoViewModel* view;
        const char* idPart;
        bool (*holds)(const world::GameEntity&);
    };
    const Slot slots[] = {
        {_foodViewModel, "trough",
         [](const world::GameEntity& e) { return e.GetModule<EnclosureObjectFoodModule>() != nullptr; }},
        {_waterViewModel, "waterhole",
         [](const world::GameEntity& e) { return e.GetModule<EnclosureObjectCareModule>() != nullptr; }},
        {_toyViewModel, "toy",
         [](const world::GameEntity& e) { return e.GetModule<EnclosureObjectPlayModule>() != nullptr; }},
        {_lairViewModel, "nesting_site",
         [](const world::GameEntity& e) {
             const auto* object = e.GetModule<EnclosureObjectDataProvider>();
             // Either sign is enough, the lair module or the lair type.
             return e.GetModule<world::IEnclosureObjectLairModule>() != nullptr ||
                    (object != nullptr && object->Template().Type == park::EnclosureObjectTypes::Lair);
         }},
    };
    for (const Slot& slot : slots) {
        if (slot.view == nullptr) {
            continue;
        }
        const auto product = std::find_if(products.begin(), products.end(), [&](const server::IProduct* p) {
            // The text may stand anywhere in the id, so "big_trough_2" would match the food slot.
            // A new shop product whose id happens to contain one of these texts can take over a
            // slot if it comes earlier.
            return p->Id().ToString().find(slot.idPart) != std::string::npos;
        });
        bool built = false;
        if (container != nullptr) {
            for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
                // Once one object has matched, the remaining ones are no longer tested.
                built = built || (entity != nullptr && slot.holds(*entity));
            }
        }
        // A built slot gets no filter, as it has nothing to buy.
        slot.view->Refresh(product != products.end() ? *product : nullptr, built,
                           built ? std::nullopt : std::optional<ProductFilter>(filter), level);
    }

    // The decorations, then the add and the extend placeholders.
    _decorations.clear();
    std::int32_t popularity = 0;
    if (container != nullptr) {
        for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
            const auto* decoration =
                entity != nullptr ? entity->GetModule<park::EnclosureDecorationDataProvider>() : nullptr;
            if (decoration != nullptr) {
                _decorations.push_back({entity.get(), false, false});
                popularity += decoration->Popularity();
            }
        }
    }
    // Both placeholders are added on each opening, even with no decorations, and the log below
    // subtracts them: three decorations make five entries.
    _decorations.push_back({nullptr, true, false});
    _decorations.push_back({nullptr, false, true});
    // The enclosure and the filter must be stored before ShowDecorations, because the list's
    // delegates read these members when they bind a cell.
    _enclosure = enclosure.Owner() != nullptr ? enclosure.Owner()->weak_from_this()
                                              : std::weak_ptr<world::GameEntity>();
    _filter = filter;
    ShowDecorations();
    // Used space over available space: decorations needing 6 of 10 read "6/10".
    SetText(_sizeCount,
            std::to_string(enclosure.DecorationsNeededSpace()) + "/" + std::to_string(enclosure.DecoSpace()));
    SetText(_popularityCount, std::to_string(popularity));
    std::string slotStates;
    // The states are read back from the widgets instead of being worked out again, so the log
    // tells what the slots show. This has to come after the Refresh calls above. A slot with
    // neither check image nor buy button is logged as "to buy".
    for (const Slot& slot : slots) {
        if (slot.view != nullptr) {
            const bool built = slot.view->_checkImage != nullptr && slot.view->_checkImage->ActiveSelf();
            const bool locked =
                !built && slot.view->_buyButton != nullptr && !slot.view->_buyButton->Interactable();
            slotStates += std::string(slotStates.empty() ? "" : ", ") + slot.idPart +
                          (built    ? " built"
                           : locked ? " locked"
                                    : " to buy");
        }
    }
    platform::EngineLog::Info("[EnclosureInfo] objects tab of " + enclosure.Id() + ": " + slotStates + "; " +
                              std::to_string(_decorations.size() - 2) + " decorations, space " +
                              std::to_string(enclosure.DecorationsNeededSpace()) + "/" +
                              std::to_string(enclosure.DecoSpace()) + ", popularity " +
                              std::to_string(popularity));
}

// Defaulted here, where SwipeListContentProvider is a complete type, because destroying the
// unique_ptr that holds the provider needs its full definition.
EnclosureInfoObjectsView::EnclosureInfoObjectsView() = default;
EnclosureInfoObjectsView::~EnclosureInfoObjectsView() = default;

void EnclosureInfoObjectsView::ShowDecorations() {
    if (_decorationListConfig == nullptr) {
        return;
    }
    ShowEntries(*_decorationListConfig, _decorationListProvider, _decorations, _filter, _enclosure,
                &EnclosureDecorationInfoViewModel::DecorationData);
    // Starts at the first page, wherever the list was left at the last opening. The provider
    // exists by now, since ShowEntries has just made or reused it.
    _decorationListProvider->JumpToPage(0);
}

void EnclosureInfoObjectsView::CloseTab() {
    // Only hides the view; entries and provider stay and are refreshed by the next OpenTab.
    Owner().SetActive(false);
}

// Animals tab

void EnclosureInfoAnimalsView::RegisterServices() {
    ui::ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        // Each of these may be null. The methods test before use, and a missing breeding service
        // leads to the obstacle "building not ready".
        _breedingService = _serviceLocator->GetService<IEnclosureBreeding>();
        _lairBreeding = _serviceLocator->GetService<ILairBreeding>();
        _popularities = _serviceLocator->GetService<park::IPopularityManager>();
        _products = _serviceLocator->GetService<server::IProductManager>();
        _clock = _serviceLocator->GetService<kernel::DateUtils>();
        _genderSwitch = _serviceLocator->GetService<IAnimalGenderSwitch>();
    }
}

void EnclosureInfoAnimalsView::OnAwake() {
    // The two breeding buttons reach the view through these operation names, so the strings must
    // match the bindings that call them.
    PublishOperation("GotoCurrentBreeding", [this](const ui::BinderParameters&) { GotoCurrentBreeding(); });
    PublishOperation("StartBreeding", [this](const ui::BinderParameters&) { StartBreeding(); });
}

void EnclosureInfoAnimalsView::StartBreeding() {
    auto* breeding = _lairBreeding;
    const std::shared_ptr<world::GameEntity> enclosure = _enclosure.lock();
    // The slot is asked for again at the click, since it may have been taken after the tab was
    // drawn.
    if (breeding == nullptr || enclosure == nullptr || !breeding->HasAvailableBreedingSlot()) {
        return;
    }
    breeding->ShowStartBreedingPopup(*enclosure);
}

// Derived from the entries, so it is only as fresh as the last FillList. The add and extend
// placeholders have no animal and are left out, which keeps null out of the result, as
// CheckIfBreedable requires.
std::vector<const AnimalDataProvider*> EnclosureInfoAnimalsView::Animals() const {
    std::vector<const AnimalDataProvider*> animals;
    for (const AnimalInfoEntry& entry : _entries) {
        if (entry.Animal != nullptr) {
            animals.push_back(entry.Animal);
        }
    }
    return animals;
}

void EnclosureInfoAnimalsView::OpenTab(EnclosureDataProvider& enclosure) {
    Owner().SetActive(true);
    // The order matters from here on: the weak references and the filter come first because
    // FillList binds cells that read them, and DetermineBreeding comes after FillList because it
    // works on the animals in the entries.
    _dataProvider = world::WeakModuleOf(enclosure);
    world::GameEntity* entity = enclosure.Owner();
    _enclosure = entity != nullptr ? entity->weak_from_this() : std::weak_ptr<world::GameEntity>();
    _filter = FilterOf(enclosure);
    FillList(enclosure);
    DetermineBreeding();
    std::int32_t popularity = 0;
    if (const auto* popularities = _popularities) {
        for (const AnimalDataProvider* animal : Animals()) {
            popularity += popularities->GetPopularity(*animal, false);
        }
    }
    SetText(_popularityCount, std::to_string(popularity));
    // With no obstacle, the view that DetermineBreeding has just switched on tells a running
    // breeding from a possible one.
    const std::string breedingState =
        _breeding.Obstacle != BreedingObstacle::None ? "cannot breed: " + ObstacleTextKey(_breeding.Obstacle)
        : _currentbreedingView != nullptr && _currentbreedingView->ActiveSelf() ? std::string("breeding now")
                                                                                : std::string("can breed");
    platform::EngineLog::Info("[EnclosureInfo] animals tab of " + enclosure.Id() + ": " +
                              std::to_string(Animals().size()) + " animals, " +
                              std::to_string(_entries.size()) + " entries, popularity " +
                              std::to_string(popularity) + ", " + breedingState);
}

EnclosureInfoAnimalsView::EnclosureInfoAnimalsView() = default;
EnclosureInfoAnimalsView::~EnclosureInfoAnimalsView() = default;

void EnclosureInfoAnimalsView::CloseTab() {
    Owner().SetActive(false);
}

void EnclosureInfoAnimalsView::FillList(EnclosureDataProvider& enclosure) {
    _entries.clear();
    if (world::IEnclosureContainerModule* container = ContainerOf(enclosure)) {
        for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
            if (const auto* animal = entity != nullptr ? entity->GetModule<AnimalDataProvider>() : nullptr) {
                // The entity is kept weakly next to the raw animal pointer, so that the cell can
                // notice when the animal is gone.
                _entries.push_back({animal, entity, false, false});
            }
        }
    }
    const std::vector<const AnimalDataProvider*> animals = Animals();
    // An enclosure without animals is titled by its own name, not by a species shown before.
    SetText(_titleText, animals.empty() ? content::Loca::Get(enclosure.Template().Id + "_name")
                                        : content::Loca::Get(animals.front()->AnimalTemplateId() + "_name"));
    // The first animal stands for all: its needed space and roommate limit decide how many fit,
    // just as its species gives the title. The count is passed in with the enclosure's space.
    const std::int32_t fit = animals.empty()
                                 ? 0
                                 : EnclosureContextMenu::MaxAnimals(
                                       static_cast<std::int32_t>(animals.size()), enclosure.Data().Space,
                                       animals.front()->NeededSpace(), animals.front()->MaxRoommates());
    // With three animals, a fit of 4 shows the add button and a fit of 3 does not. An empty
    // enclosure always offers it, whatever its space.
    if (animals.empty() || fit > static_cast<std::int32_t>(animals.size())) {
        _entries.push_back({nullptr, {}, true, false});
    }
    // The extend button comes last and does not depend on how full the enclosure is.
    _entries.push_back({nullptr, {}, false, true});
    ShowAnimals();
}

void EnclosureInfoAnimalsView::ShowAnimals() {
    if (animalListConfig != nullptr) {
        ShowEntries(*animalListConfig, _animalListProvider, _entries, _filter, _enclosure,
                    &EnclosureAnimalInfoViewModel::Data);
    }
}

void EnclosureInfoAnimalsView::SetRemedy(std::function<void()> remedy) {
    _remedy = std::move(remedy);
    if (_noBreedingPossibleButton != nullptr) {
        // DetermineBreeding runs on each opening, so without this the listeners would pile up and
        // the third opening would run the remedy three times per click. It removes all listeners
        // of the button, including ones added elsewhere.
        _noBreedingPossibleButton->OnClick().RemoveAllListeners();
        // An empty remedy disables the button instead of leaving one that does nothing.
        _noBreedingPossibleButton->SetInteractable(static_cast<bool>(_remedy));
        if (_remedy) {
            // The listener calls the member and not a copy, so it runs whatever remedy is set at
            // the time of the click.
            _noBreedingPossibleButton->OnClick().AddListener([this] {
                if (_remedy) {
                    _remedy();
                }
            });
        }
    }
}

void EnclosureInfoAnimalsView::DetermineBreeding() {
    const std::vector<const AnimalDataProvider*> animals = Animals();
    BreedingSite site;
    site.BuildingReady = _breedingService != nullptr && _breedingService->BreedingBuildingReady();
    site.FreeSlot = _breedingService != nullptr && _breedingService->HasFreeSlot();
    // The enclosure is resolved again from its weak reference. If it, its container or its lair is
    // missing, HasLair stays false.
    if (EnclosureDataProvider* shown = DataProvider()) {
        if (const world::IEnclosureContainerModule* container = ContainerOf(*shown)) {
            if (const EnclosureObjectDataProvider* lair = LairOf(*container)) {
                site.HasLair = true;
                site.LairStage = lair->Data().UpgradeStage;
            }
        }
    }
    _breeding = CheckIfBreedable(animals, site);
    const std::shared_ptr<world::GameEntity> enclosure = _enclosure.lock();
    const std::optional<std::int64_t> running = _breedingService != nullptr && enclosure != nullptr
                                                    ? _breedingService->RunningBreedingEnd(*enclosure)
                                                    : std::nullopt;
    const bool possible = _breeding.Obstacle == BreedingObstacle::None;
    // Exactly one of the three views is on: the obstacle, the offer to start or the running
    // breeding. A running breeding is shown only when the check found no obstacle.
    SetActive(_noBreedingPossibleView, !possible);
    SetActive(_breedingView, possible && !running);
    SetActive(_currentbreedingView, possible && running.has_value());
    if (possible) {
        SetActive(_breedingWindowButton != nullptr ? &_breedingWindowButton->Owner() : nullptr,
                  running.has_value());
        SetActive(_startBreedingButton != nullptr ? &_startBreedingButton->Owner() : nullptr, !running);
        SetActive(_startBreedingText, !running);
        if (running) {
            // The display gets the end of the running breeding, in Unix seconds, and not the time
            // left.
            if (_currentbreedingTimeText != nullptr) {
                _currentbreedingTimeText->Time(kernel::EpochTime(*running));
            }
        } else if (!animals.empty()) {
            // The chance, picture, duration and price all come from the first animal's species.
            // The list cannot be empty when breeding is possible, as the check reports NoAnimal
            // then; the test guards front() all the same.
            const auto& species = animals.front()->Template();
            SetText(_breedingChanceText, std::to_string(species.BreedingChance) + "%");
            if (_breedingChanceFill != nullptr) {
                // The text takes the percentage and the fill a fraction: a chance of 35 gives
                // "35%" and 0.35.
                _breedingChanceFill->SetFillAmount(static_cast<float>(species.BreedingChance) / 100.0f);
            }
            if (_breedingAnimalImage != nullptr) {
                _breedingAnimalImage->SetSprite(AnimalProductSkin(_products, *animals.front()));
            }
            // A breeding started now would end after the species' breeding time.
            if (const auto* clock = _clock; clock != nullptr && _breedingTimeText != nullptr) {
                // The clock counts in milliseconds, the duration in seconds. A clock at 5000999
                // gives 5000, and with a duration of 3600 the display gets 8600.
                _breedingTimeText->Time(
                    kernel::EpochTime(clock->GetMirelonUtcUnixTicks() / 1000 + species.BreedingDuration));
            }
            if (_breedingPriceDisplay != nullptr) {
                _breedingPriceDisplay->VoPrice(species.BreedingPrice);
            }
        }
        // Leaves before the obstacle part, so the remedy set earlier stays on its button, which
        // belongs to the obstacle case only.
        return;
    }
    const std::string key = ObstacleTextKey(_breeding.Obstacle);
    // Only the lair level text has a placeholder: a required stage of 3 fills "level" with "3".
    SetText(_noBreedingPossibleText,
            _breeding.Obstacle == BreedingObstacle::LairLevelTooLow
                ? content::Loca::Get(key, "level", std::to_string(_breeding.RequiredLairLevel))
                : content::Loca::Get(key));
    switch (_breeding.Obstacle) {
    case BreedingObstacle::NoAnimal:
    case BreedingObstacle::NoLair:
        // What is lacking, an animal or a lair, can be bought, so both lead to the shop with this
        // enclosure's filter.
        SetRemedy([this] { ToShop(); });
        break;
    case BreedingObstacle::NoFreeSlot:
        SetRemedy([this] { NoSlotsClick(); });
        break;
    case BreedingObstacle::LairLevelTooLow:
        SetRemedy([this] { NoLairLevelClick(); });
        break;
    case BreedingObstacle::NoMate:
        SetRemedy([this] { NoMateClick(); });
        break;
    case BreedingObstacle::BuildingNotReady:
    case BreedingObstacle::None:
        // Nothing here can make the building ready: the button waits, disabled.
        SetRemedy({});
        break;
    }
}

void EnclosureInfoAnimalsView::ToShop() {
    if (_bus != nullptr) {
        // Uses the filter stored by the last OpenTab, the same one the list cells were given.
        OpenShopForEnclosure(*_bus, _sender, _filter);
    }
}

void EnclosureInfoAnimalsView::OpenBreedingWindow(bool forThisEnclosure) {
    if (_bus == nullptr) {
        return;
    }
    // Differs from the way to the shop in the window mode and in keeping the history.
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    // The breeding window shows this enclosure's running breeding, or makes its own choice.
    options.TypedWindowAction = std::make_shared<EnclosureBreedingWindowAction>(
        forThisEnclosure ? _enclosure.lock() : nullptr, false);
    _bus->Publish(kernel::Navigate(_sender, "BreedingWindow", kernel::NavigateAction::Show, options));
}

void EnclosureInfoAnimalsView::NoSlotsClick() {
    // The obstacle concerns the slots and not this enclosure, so none is handed over.
    OpenBreedingWindow(false);
}

void EnclosureInfoAnimalsView::GotoCurrentBreeding() {
    // If the enclosure has gone in the meantime, the lock gives null and the window opens as it
    // does for NoSlotsClick.
    OpenBreedingWindow(true);
}

void EnclosureInfoAnimalsView::NoLairLevelClick() {
    EnclosureDataProvider* shown = DataProvider();
    if (shown == nullptr) {
        return;
    }
    if (const world::IEnclosureContainerModule* container = ContainerOf(*shown)) {
        // The lair is searched again at the click instead of being remembered from
        // DetermineBreeding, so one removed since then simply opens nothing.
        if (const EnclosureObjectDataProvider* lair = LairOf(*container)) {
            // LairOf returns a pointer to const because its other use only reads; opening the
            // popup needs a mutable object.
            const_cast<EnclosureObjectDataProvider*>(lair)->ShowUpgradePopup();
        }
    }
}

void EnclosureInfoAnimalsView::NoMateClick() {
    // Switching helps only when there are two adults to pair. One adult with two babies counts as
    // 1 and goes to the shop for a mate, while two males are offered the switch, which makes one
    // of them female.
    if (AdultCount(Animals()) < 2) {
        ToShop();
        return;
    }
    if (_bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(content::Loca::Get("alert_button_yes"),
                                   [this](kernel::INotification& popup) {
                                       // The question is closed first, because SwitchGender
                                       // rebuilds the whole tab behind it.
                                       popup.Close();
                                       SwitchGender();
                                   }),
        kernel::NotificationButton(content::Loca::Get("alert_button_no"),
                                   [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        content::Loca::Get("breeding_info_switch_gender_title"),
        content::Loca::Get("breeding_info_switch_gender_description"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data)));
}

void EnclosureInfoAnimalsView::SwitchGender() {
    auto* switcher = _genderSwitch;
    const std::vector<const AnimalDataProvider*> animals = Animals();
    // Takes the first adult in list order, so exactly one animal changes. Babies are passed over,
    // as they cannot be mates whatever their gender.
    const auto adult =
        std::find_if(animals.begin(), animals.end(), [](const auto* a) { return !a->IsBaby(); });
    if (adult == animals.end()) {
        return;
    }
    if (switcher == nullptr) {
        platform::EngineLog::Warning("[Enclosures] no gender switch: the animal keeps its gender");
    } else {
        // The entries hold animals as pointers to const for display; the switch is the one place
        // in this view that needs to change one.
        switcher->SwitchGender(*const_cast<AnimalDataProvider*>(*adult));
    }
    // Reopening reads the list and the breeding state again, with the genders the animals have at
    // this moment. It happens without a switch service too. If the enclosure is gone, the tab
    // stays as it was.
    if (EnclosureDataProvider* shown = DataProvider()) {
        OpenTab(*shown);
    }
}

// Window

void EnclosureInfoWindow::OnAwake() {
    ui::WindowWithAction<EnclosureInfoWindowAction>::OnAwake();
    if (_objectsTab != nullptr) {
        // The toggle reports both on and off, and the value is ignored here. SwitchTab looks at
        // the toggle itself, so the call from the toggle that was just turned off ends without
        // effect.
        _objectsTab->OnValueChanged().AddListener([this](bool) { SwitchTab(1); });
    }
    if (_animalsTab != nullptr) {
        _animalsTab->OnValueChanged().AddListener([this](bool) { SwitchTab(2); });
    }
}

void EnclosureInfoWindow::WindowActionInit() {
    if (_objectsTab != nullptr) {
        // Both toggles are set without notifying, so that their listeners stay quiet and the
        // direct call below is what opens the objects tab, once.
        _objectsTab->SetIsOnWithoutNotify(true);
    }
    if (_animalsTab != nullptr) {
        _animalsTab->SetIsOnWithoutNotify(false);
    }
    SwitchTab(1);
}

void EnclosureInfoWindow::SwitchTab(int tab) {
    EnclosureDataProvider* enclosure = _windowAction != nullptr ? _windowAction->DataProvider() : nullptr;
    // Without a window action or with the enclosure gone, the tabs and the header stay as they
    // are.
    if (enclosure == nullptr) {
        return;
    }
    std::string hint;
    if (tab == 2 && _animalsTab != nullptr && _animalsTab->IsOn()) {
        // The other view is hidden before this one opens, so the two never show together.
        if (_containerObjects != nullptr) {
            _containerObjects->CloseTab();
        }
        SetText(_header, content::Loca::Get("enclosure_info_animals_notification_header"));
        if (_containerAnimals != nullptr) {
            _containerAnimals->OpenTab(*enclosure);
        }
        hint = "advisor_hint_enclosure_info_window_animals";
    } else if (tab == 1 && (_objectsTab == nullptr || _objectsTab->IsOn())) {
        // The objects tab is the default and also opens when its toggle is missing; the animals
        // tab needs its toggle to be present and on.
        if (_containerAnimals != nullptr) {
            _containerAnimals->CloseTab();
        }
        SetText(_header, content::Loca::Get("enclosure_info_objects_notification_header"));
        if (_containerObjects != nullptr) {
            _containerObjects->OpenTab(*enclosure);
        }
        hint = "advisor_hint_enclosure_info_window_objects";
    } else {
        // The toggle asked about is off, so neither the views nor the hint change.
        return;
    }
    if (_bus != nullptr) {
        // The hint key serves twice, as the hint's name and as the key of its localised text. It
        // is published after the tab has opened, and again on each switch.
        _bus->Publish(input::ShowAdvisorHintMessage(
            _hintSender,
            input::AdvisorHintConfig(hint, content::Loca::Get(hint), input::AdvisorHintPriority::Normal, 0.0f,
                                     false, false, 10, false)));
    }
}

void EnclosureInfoWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

} // namespace mirelon::features
