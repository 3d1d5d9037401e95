/*
 * Fills a window with the player's stocked enclosures followed by the species that no stocked
 * enclosure represents, narrowed by a drop-down of enclosure and park categories. Opening the
 * window runs Init, which collects the species templates, prepares the paged list and then builds
 * the drop-down; selecting its first toggle triggers the first Refresh. From then on a toggle
 * click goes through SelectCategory, which stores the filter and calls Refresh, and that rebuilds
 * the rows and hands them to the list provider. The provider passes row data to the row view
 * models, which draw themselves and react to clicks by moving the view to an enclosure or telling
 * how a species can be obtained. The list of missing species is shared state that shrinks with
 * each Refresh and is refilled only by Init.
 */
#include "features/breeding/ui/DinoOverviewWindow.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/lair/EnclosureObjectLairModule.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductSourcePopups.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/factories/IFactoryManager.h"
#include "park/factories/ParkObjectFactories.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/grid/CellExtensions.h"
#include "world/grid/CellSet.h"

#include <algorithm>
#include <array>

namespace mirelon::features {

namespace {

// The order here is the order of the enclosure toggles in the drop-down, after the "all" toggle.
constexpr std::array<park::EnclosureType, 8> EnclosureTypes{
    park::EnclosureType::Grass,    park::EnclosureType::Forest_Steppe, park::EnclosureType::Sand,
    park::EnclosureType::Tropical, park::EnclosureType::Fire,          park::EnclosureType::Forest,
    park::EnclosureType::Ice,      park::EnclosureType::Water};

// Serves both as the name table for ParkTypeName and as the ordered list of candidate park
// toggles. A park type without an entry gets no toggle and is named "main".
constexpr std::array<std::pair<park::ParkType, const char*>, 9> ParkTypes{{
    {park::ParkType::quarternary, "quarternary"},
    {park::ParkType::neogene, "neogene"},
    {park::ParkType::paleogene, "paleogene"},
    {park::ParkType::cretaceous_late, "cretaceous_late"},
    {park::ParkType::cretaceous_early, "cretaceous_early"},
    {park::ParkType::jurassic, "jurassic"},
    {park::ParkType::triassic, "triassic"},
    {park::ParkType::permian, "permian"},
    {park::ParkType::phanerozoic, "phanerozoic"},
}};

// The result becomes part of icon names, text keys and object names, so changing a string in the
// table also changes which sprite and text are looked up.
std::string ParkTypeName(park::ParkType type) {
    for (const auto& [value, name] : ParkTypes) {
        if (value == type) {
            return name;
        }
    }
    return "main";
}

// A species with an empty BuffedParks list is native to no park, so it disappears as soon as a
// park category alone is chosen.
bool NativeOf(const park::VOAnimalTemplate& species, park::ParkType park) {
    return std::ranges::find(species.BuffedParks, park) != species.BuffedParks.end();
}

// Returns null when the locator itself is null, so callers need a single null check that covers
// both cases.
template <class T> T* ServiceOf(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

void SetLit(platform::Image* icon, bool lit, const std::string& standard, const std::string& grayable) {
    if (icon != nullptr) {
        icon->SetMaterial(lit ? standard : grayable);
    }
}

} // namespace

// These strings are compared with AllowedEnclosureType in the filter and are built into sprite
// names and text keys, so they must stay identical to the spelling used in the data.
std::string EnclosureTypeName(park::EnclosureType type) {
    switch (type) {
    case park::EnclosureType::Grass:
        return "grass";
    case park::EnclosureType::Forest_Steppe:
        return "forest_steppe";
    case park::EnclosureType::Sand:
        return "sand";
    case park::EnclosureType::Tropical:
        return "tropical";
    case park::EnclosureType::Fire:
        return "fire";
    case park::EnclosureType::Forest:
        return "forest";
    case park::EnclosureType::Ice:
        return "ice";
    case park::EnclosureType::Water:
        return "water";
    }
    // Reached only for a value that has no case above.
    return "grass";
}

// With both categories set the result is a union, not an intersection. For Sand plus jurassic, a
// sand species passes whatever its parks, and a forest species passes only if jurassic is among
// its BuffedParks.
bool DinoOverviewShows(const park::VOAnimalTemplate& species, std::optional<park::EnclosureType> enclosure,
                       std::optional<park::ParkType> park) {
    if (enclosure) {
        if (species.AllowedEnclosureType == EnclosureTypeName(*enclosure)) {
            return true;
        }
        return park && NativeOf(species, *park);
    }
    return !park || NativeOf(species, *park);
}

// Enclosures are handled first because that pass also prunes the missing list which the second
// loop reads. Two enclosures with the same species give two rows, whereas a missing species gives
// one row per entry in the list.
std::vector<OverviewDataElement> BuildDinoOverviewRows(const std::vector<DinoOverviewEnclosure>& enclosures,
                                                       std::vector<const park::VOAnimalTemplate*>& missing,
                                                       std::optional<park::EnclosureType> enclosure,
                                                       std::optional<park::ParkType> park) {
    std::vector<OverviewDataElement> rows;
    for (const DinoOverviewEnclosure& entry : enclosures) {
        if (entry.Species == nullptr) {
            continue;
        }
        if (DinoOverviewShows(*entry.Species, enclosure, park)) {
            rows.push_back({entry.Enclosure, nullptr});
        }
        // Runs even when the filter hid the enclosure, otherwise an owned species would turn up as
        // missing. Example: species A and B are listed, an enclosure holds A and the filter
        // rejects A; no row is added for the enclosure, A is erased, and only B can still become a
        // missing row. Species are matched by Id, not by pointer.
        std::erase_if(missing, [&](const park::VOAnimalTemplate* species) {
            return species != nullptr && species->Id == entry.Species->Id;
        });
    }
    for (const park::VOAnimalTemplate* species : missing) {
        if (species != nullptr && DinoOverviewShows(*species, enclosure, park)) {
            rows.push_back({nullptr, species});
        }
    }
    return rows;
}

// Three animals with room for five give "3/5"; zero animals give "-/-" whatever the maximum is.
std::string DinoOverviewCountText(std::int32_t animals, std::int32_t maxAnimals) {
    return animals == 0 ? std::string("-/-") : std::to_string(animals) + "/" + std::to_string(maxAnimals);
}

// --- the toggle -------------------------------------------------------------------------------------

void DinoOverviewToggle::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnClick(); });
    }
}

void DinoOverviewToggle::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void DinoOverviewToggle::Set(std::optional<park::EnclosureType> enclosure,
                             std::optional<park::ParkType> park) {
    EnclosureType = enclosure;
    ParkType = park;
    Refresh();
}

// An enclosure type takes precedence over a park type. Forest_Steppe gives
// "icon_enclosure_forest_steppe" and "product_enclosure_forest_steppe_name", jurassic gives
// "icon_jurassic" and "park_jurassic_name", and neither keeps the "all" defaults.
void DinoOverviewToggle::Refresh() {
    // Fetched here as well as in RegisterServices, so that the text lookup below does not depend
    // on which of the two runs first.
    _services.FetchOnce(_serviceLocator);
    std::string icon = "icon_enclosure_all";
    std::string text = "product_enclosure_all_name";
    if (EnclosureType) {
        icon = "icon_enclosure_" + EnclosureTypeName(*EnclosureType);
        text = "product_enclosure_" + EnclosureTypeName(*EnclosureType) + "_name";
    } else if (ParkType) {
        icon = "icon_" + ParkTypeName(*ParkType);
        text = "park_" + ParkTypeName(*ParkType) + "_name";
    }
    if (Icon != nullptr) {
        Icon->SetSprite(icon);
    }
    if (Text != nullptr) {
        Text->SetText(_services.Text(text));
    }
}

void DinoOverviewToggle::OnClick() {
    // Window is assigned by SetUpDropdown right after the toggle is instantiated; a toggle that
    // was never given one ignores clicks.
    if (Window != nullptr) {
        Window->SelectCategory(*this);
    }
}

// --- the row ----------------------------------------------------------------------------------------

void DinoOverviewEnclosureViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnPointerClick(); });
    }
}

void DinoOverviewEnclosureViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

// Only hides the row. The stored element, animals and product stay as they are until the next
// Refresh replaces them.
void DinoOverviewEnclosureViewModel::Reset() {
    Owner().SetActive(false);
}

// The order matters: the animals must be collected before the counts and the image, which both
// read them, and SetImage also picks the product that a later click needs. A row without a product
// hides itself again instead of showing an empty picture.
void DinoOverviewEnclosureViewModel::Refresh(const OverviewDataElement& element) {
    _services.FetchOnce(_serviceLocator);
    _element = element;
    // Cleared first so that a row that moves from an enclosure to a missing species keeps nothing
    // of its previous content.
    _animals.clear();
    _product = nullptr;
    if (element.Enclosure == nullptr && element.Template == nullptr) {
        Reset();
        return;
    }
    Owner().SetActive(true);
    if (element.Enclosure != nullptr) {
        _animals = element.Enclosure->GetContainedModules<AnimalDataProvider>();
    }
    SetAnimalCounts();
    if (!SetImage()) {
        Reset();
        return;
    }
    RefreshIcons();
}

// Level and occupancy have no meaning for a missing species, so both are hidden there. They are
// switched on again for an enclosure, because the same row object may have shown a species before.
void DinoOverviewEnclosureViewModel::SetAnimalCounts() {
    const bool enclosureRow = _element.Enclosure != nullptr;
    if (_levelBox != nullptr) {
        _levelBox->SetActive(enclosureRow);
    }
    if (_animalCountText != nullptr) {
        _animalCountText->Owner().SetActive(enclosureRow);
    }
    if (!enclosureRow) {
        return;
    }
    // Levels 4, 9 and 7 show 9. The occupancy further down comes from the container's own count,
    // not from the size of this list.
    std::int32_t maxLevel = 0;
    for (const AnimalDataProvider* animal : _animals) {
        maxLevel = std::max(maxLevel, animal->GetAnimalData().Level);
    }
    if (_maxLevelText != nullptr) {
        _maxLevelText->SetText(std::to_string(maxLevel));
    }
    if (_animalCountText != nullptr) {
        _animalCountText->SetText(DinoOverviewCountText(_element.Enclosure->GetAnimalsCount(),
                                                        _element.Enclosure->GetMaxAnimals()));
    }
}

// Returns false when no product can be found to draw, which makes Refresh hide the row. On success
// the product is kept in _product for the notifications.
bool DinoOverviewEnclosureViewModel::SetImage() {
    if (_services.Products == nullptr) {
        return false;
    }
    if (_element.Enclosure != nullptr) {
        // The first animal stands for the whole enclosure, so front() must not be reached with an
        // empty list.
        if (_animals.empty()) {
            return false;
        }
        const park::VOAnimal& first = _animals.front()->GetAnimalData();
        _product = _services.Products->GetProductByObjectTemplateId(_animals.front()->AnimalTemplateId(),
                                                                    first.VariantId);
    } else {
        // A missing species has no individual animal and therefore no variant to ask for.
        _product = _services.Products->GetProductByObjectTemplateId(_element.Template->Id, std::nullopt);
    }
    if (_product == nullptr) {
        return false;
    }
    if (AnimalImage != nullptr) {
        AnimalImage->SetSprite(_product->Skin());
        // The material is what tells the two kinds of row apart: standard for an enclosure,
        // grayable for a species that is missing.
        AnimalImage->SetMaterial(_element.Enclosure != nullptr ? _standarddMaterial : _grayableMaterial);
    }
    return true;
}

// Lights an icon when at least one entity in the enclosure has the matching module. For a missing
// species the loop is skipped, all flags stay false and all six icons get the grayable material.
void DinoOverviewEnclosureViewModel::RefreshIcons() {
    bool food = false;
    bool play = false;
    bool care = false;
    bool baby = false;
    bool decoration = false;
    bool nest = false;
    if (_element.Enclosure != nullptr) {
        for (const world::GameEntityPtr& entity : _element.Enclosure->ContainedEntities()) {
            if (entity == nullptr) {
                continue;
            }
            // The flags accumulate over the entities; once one is true, the short circuit skips
            // further module lookups for it.
            food = food || entity->HasModule<EnclosureObjectFoodModule>();
            play = play || entity->HasModule<EnclosureObjectPlayModule>();
            care = care || entity->HasModule<EnclosureObjectCareModule>();
            decoration = decoration || entity->HasModule<park::EnclosureDecorationDataProvider>();
            nest = nest || entity->HasModule<EnclosureObjectLairModule>();
            if (const auto* animal = entity->GetModule<AnimalDataProvider>()) {
                baby = baby || animal->IsBaby();
            }
        }
    }
    SetLit(Trough, food, _standarddMaterial, _grayableMaterial);
    SetLit(Play, play, _standarddMaterial, _grayableMaterial);
    // The field names do not match the flags one to one: Water shows care objects, and Enclosure
    // below shows decorations.
    SetLit(Water, care, _standarddMaterial, _grayableMaterial);
    SetLit(Baby, baby, _standarddMaterial, _grayableMaterial);
    SetLit(Enclosure, decoration, _standarddMaterial, _grayableMaterial);
    SetLit(Nest, nest, _standarddMaterial, _grayableMaterial);
}

// A row carries either an enclosure or a template, and that decides between moving the view and
// explaining where the species comes from. An empty element does nothing.
void DinoOverviewEnclosureViewModel::OnPointerClick() {
    if (_element.Enclosure != nullptr) {
        Focus();
    } else if (_element.Template != nullptr) {
        CheckAvailability();
    }
}

void DinoOverviewEnclosureViewModel::Focus() {
    if (_bus == nullptr) {
        return;
    }
    // Published before the position is checked, so clicking an enclosure without occupied cells
    // still closes the window and merely leaves the view where it is.
    _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    const world::GameEntity* entity = _element.Enclosure->Owner();
    const world::ISpatialModule* spatial = entity != nullptr ? entity->Spatial() : nullptr;
    if (spatial == nullptr || spatial->OccupiedCells().Count() == 0) {
        return;
    }
    const world::Cell centre = spatial->OccupiedCells().CenterCell();
    platform::EngineLog::Info("[Breeding] Dino overview: focus on enclosure " +
                              _element.Enclosure->DataProvider().Id() + " at (" + std::to_string(centre.X()) +
                              ", " + std::to_string(centre.Y()) + ")");
    _bus->Publish(world::FocusTransformMessage(_sender, world::CellExtensions::ToWorldPos(centre), 0.0f,
                                               false, true, false));
}

// The sources are tried in a fixed order and the first match wins: collection reward, payment
// item, booster, then shop. A product that is both a collection reward and in a booster only gets
// the collection notification. Without the popup service every test fails and the general
// notification appears.
void DinoOverviewEnclosureViewModel::CheckAvailability() {
    if (_product == nullptr) {
        return;
    }
    auto* sources = ServiceOf<ProductSourcePopups>(_serviceLocator);
    if (sources != nullptr && sources->IsAnimalCollectionReward(*_product)) {
        sources->ShowInCollectionNotification(*_product);
    } else if (sources != nullptr && sources->IsPaymentProdutc(*_product)) {
        sources->ShowPaymentItemNotification(*_product);
    } else if (const auto booster = sources != nullptr && _services.Products != nullptr
                                        ? _services.Products->IsProductInBooster(*_product)
                                        : std::nullopt) {
        // The booster can hold a value only if sources was not null, so no further check is needed
        // here.
        sources->ShowInBoosterNotification(*booster, *_product);
    } else if (sources != nullptr && _services.Products != nullptr &&
               _services.Products->IsProductInShop(*_product)) {
        sources->ShowInShopNotification(_product);
        ShowNotAvailableNotification();
    } else {
        ShowNotAvailableNotification();
    }
}

// Needs a template, so it applies to rows of missing species only.
void DinoOverviewEnclosureViewModel::ShowNotAvailableNotification() {
    if (_bus == nullptr || _product == nullptr || _element.Template == nullptr) {
        return;
    }
    // The product's localized name fills the "product" placeholder of the text, its skin serves as
    // the picture, and the single OK button just closes the popup.
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig(
            ProductSourcePopups::PopupType,
            {kernel::NotificationButton(_services.Text("alert_button_ok"),
                                        [](kernel::INotification& popup) { popup.Close(); })}),
        _services.Text("popup_product_collection_product_not_available_title"),
        server::LocaText(_services.Loca, "popup_product_collection_product_not_available_text", "product",
                         _product->LocalizedName()),
        true, _product->Skin(), kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts = {_element.Template->Id};
    _bus->Publish(kernel::ShowPopupMessage(_sender, ProductSourcePopups::PopupType, std::move(data)));
}

// --- the window -------------------------------------------------------------------------------------

DinoOverviewWindow::DinoOverviewWindow() = default;
// Defined here rather than in the header, where the provider type is only forward declared:
// destroying the unique_ptr needs the complete type.
DinoOverviewWindow::~DinoOverviewWindow() = default;

void DinoOverviewWindow::OnAwake() {
    BaseWindow::OnAwake();
    // Makes the drop-down click available to the view's bindings under this name; a binding has to
    // use the same string.
    PublishOperation("OnClickCategoryFilter",
                     [this](const ui::BinderParameters&) { OnClickCategoryFilter(); });
}

void DinoOverviewWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

// Starts from a full list of species on each call, which is what brings back species that earlier
// refreshes removed. SetupList must come before SetUpDropdown, because the latter ends in a
// Refresh that can only hand its rows to an existing provider.
void DinoOverviewWindow::Init() {
    _services.FetchOnce(_serviceLocator);
    _rows.clear();
    _missing.clear();
    if (auto* factories = ServiceOf<park::IFactoryManager>(_serviceLocator)) {
        for (park::IGameEntityFactory* factory : factories->TemplateFactories()) {
            if (const auto* animals = dynamic_cast<const park::AnimalFactory*>(factory)) {
                if (const auto& templates = animals->Templates().GetTemplates()) {
                    for (const park::VOAnimalTemplate& species : *templates) {
                        // Stores a pointer into the factory's own template list, not a copy, so
                        // those templates must stay in place while the window uses _missing.
                        _missing.push_back(&species);
                    }
                }
            }
        }
    }
    BaseWindow::Init();
    SetupList();
    SetUpDropdown();
}

void DinoOverviewWindow::LateInit() {
    BaseWindow::LateInit();
    // With no rows there is no first page to jump to.
    if (_provider && _provider->PageCount() > 0) {
        _provider->JumpToPage(0);
    }
}

void DinoOverviewWindow::SetupList() {
    // The provider is created once and reused when the window is initialised again; without a list
    // config there is none, and Refresh then only rebuilds _rows.
    if (!_provider && _swipeListConfig != nullptr) {
        _provider = std::make_unique<Provider>(*_swipeListConfig);
        _provider->UpdateDelegate = [](DinoOverviewEnclosureViewModel& row,
                                       const OverviewDataElement& element, std::int32_t,
                                       std::int32_t) { row.Refresh(element); };
        _provider->ResetDelegate = [](DinoOverviewEnclosureViewModel& row, std::int32_t) { row.Reset(); };
        _provider->AddDelegate = [](DinoOverviewEnclosureViewModel& row, std::int32_t index) {
            // Index 0 is named "Row1".
            row.Owner().SetName("Row" + std::to_string(index + 1));
        };
    }
    if (_selectedCategoryImage != nullptr) {
        _selectedCategoryImage->SetSprite("icon_enclosure_all");
    }
}

// Builds the toggles from scratch. Those of an earlier call are destroyed first and their pointers
// dropped, so that categories do not double up and nothing points to a destroyed object.
void DinoOverviewWindow::SetUpDropdown() {
    for (DinoOverviewToggle* toggle : _toggles) {
        Owner().Graph().Destroy(toggle->Owner());
    }
    _toggles.clear();
    if (_categoryContainer == nullptr || _toggleTemplate == nullptr) {
        // Without a container or a template there are no categories to choose from, but the list
        // still has to be filled.
        Refresh();
        return;
    }
    const auto add = [&](std::optional<park::EnclosureType> enclosure, std::optional<park::ParkType> park) {
        platform::SceneObject& object = Owner().Graph().Instantiate(*_toggleTemplate, _categoryContainer);
        object.SetActive(true);
        if (auto* toggle = object.GetComponent<DinoOverviewToggle>()) {
            // Set before the toggle can be clicked, since its click handler reports to this
            // window.
            toggle->Window = this;
            toggle->Set(enclosure, park);
            object.SetName(enclosure ? "Toggle_" + EnclosureTypeName(*enclosure)
                           : park    ? "Toggle_" + ParkTypeName(*park)
                                     : std::string("Toggle_all"));
            _toggles.push_back(toggle);
        }
    };
    // Must be added first: the front toggle is selected below, so this makes "all" the initial
    // category.
    add(std::nullopt, std::nullopt);
    for (const park::EnclosureType type : EnclosureTypes) {
        add(type, std::nullopt);
    }
    const auto* parks = ServiceOf<park::IAllParksManager>(_serviceLocator);
    const std::vector<park::VOParkTemplate>* templates = parks != nullptr ? parks->ParkTemplates() : nullptr;
    for (const auto& [type, name] : ParkTypes) {
        // A park category is offered only if some park template has that type. Without the parks
        // manager or its templates, the drop-down holds just "all" and the enclosure types.
        if (templates != nullptr && std::ranges::any_of(*templates, [type](const park::VOParkTemplate& park) {
                return park.Type() == type;
            })) {
            add(std::nullopt, type);
        }
    }
    // Selecting also overwrites the categories left from an earlier opening, and it refreshes the
    // list itself, so Refresh is called directly only when there is no toggle.
    if (!_toggles.empty()) {
        SelectCategory(*_toggles.front());
    } else {
        Refresh();
    }
    CloseCategoryFilter();
}

// Takes over the toggle's current sprite and text, so the toggle must already have been refreshed,
// which its Set does. Both categories are replaced together, and this has to happen before Refresh
// reads them.
void DinoOverviewWindow::SelectCategory(const DinoOverviewToggle& toggle) {
    _enclosureCategory = toggle.EnclosureType;
    _parkCategory = toggle.ParkType;
    if (_selectedCategoryImage != nullptr && toggle.Icon != nullptr) {
        _selectedCategoryImage->SetSprite(toggle.Icon->Sprite());
    }
    if (_selectedCategoryText != nullptr && toggle.Text != nullptr) {
        _selectedCategoryText->SetText(toggle.Text->Text());
    }
    CloseCategoryFilter();
    Refresh();
}

// Changes only the x scale, where a negative value mirrors the arrow: -1 while the drop-down is
// open, 1 while it is closed.
void DinoOverviewWindow::SetArrow(float xScale) {
    if (_arrowImage != nullptr) {
        platform::SceneObject& arrow = _arrowImage->Owner();
        platform::Vector3 scale = arrow.LocalScale();
        scale.x = xScale;
        arrow.SetLocalScale(scale);
    }
}

void DinoOverviewWindow::OnClickCategoryFilter() {
    // The container's active flag is the only record of whether the drop-down is open.
    if (_categoryContainer != nullptr && _categoryContainer->ActiveSelf()) {
        CloseCategoryFilter();
        return;
    }
    if (_categoryContainer != nullptr) {
        _categoryContainer->SetActive(true);
    }
    SetArrow(-1.0f);
}

void DinoOverviewWindow::CloseCategoryFilter() {
    if (_categoryContainer != nullptr) {
        _categoryContainer->SetActive(false);
    }
    SetArrow(1.0f);
}

// Looks only at the player's own park and leaves out containers without animals. The species
// pointer refers to the template of the first animal.
std::vector<DinoOverviewEnclosure> DinoOverviewWindow::GetAllFullEnclosures() const {
    std::vector<DinoOverviewEnclosure> enclosures;
    const auto* instances = ServiceOf<park::IInstanceManager>(_serviceLocator);
    if (instances == nullptr) {
        return enclosures;
    }
    for (const world::GameEntityPtr& entity : instances->Own().EntityManager().GetEntities()) {
        auto* container = entity != nullptr ? entity->GetModule<EnclosureContainerModule>() : nullptr;
        if (container == nullptr || !container->ContainsAnimals()) {
            continue;
        }
        const std::vector<AnimalDataProvider*> animals = container->GetContainedModules<AnimalDataProvider>();
        // Checked in addition to ContainsAnimals because front() needs at least one data provider.
        if (!animals.empty()) {
            enclosures.push_back({container, &animals.front()->Template()});
        }
    }
    return enclosures;
}

void DinoOverviewWindow::Refresh() {
    // Passes _missing by reference and thereby shrinks it for good. If an enclosure is emptied
    // while the window is open, its species does not come back as missing until the next Init.
    _rows = BuildDinoOverviewRows(GetAllFullEnclosures(), _missing, _enclosureCategory, _parkCategory);
    std::size_t enclosureRows = 0;
    for (const OverviewDataElement& row : _rows) {
        // Rows without an enclosure are missing species, so the log gets their number by
        // subtraction: 12 rows with 5 enclosures mean 7 missing.
        enclosureRows += row.Enclosure != nullptr ? 1 : 0;
    }
    platform::EngineLog::Info("[Breeding] Dino overview: " + std::to_string(enclosureRows) + " enclosures, " +
                              std::to_string(_rows.size() - enclosureRows) + " missing species");
    if (_provider && _swipeListConfig != nullptr) {
        // The provider gets the new rows before the list is updated with it, so the list does not
        // draw the previous rows.
        _provider->UpdateData(_rows);
        _swipeListConfig->UpdateDataProvider(*_provider);
    }
}

// Registers the three view components under the names by which the registry knows them.
void RegisterDinoOverviewViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DinoOverviewToggle>(registry, "DinoOverviewToggle");
    platform::RegisterComponent<DinoOverviewEnclosureViewModel>(registry, "DinoOverviewEnclosureViewModel");
    platform::RegisterComponent<DinoOverviewWindow>(registry, "DinoOverviewWindow");
}

} // namespace mirelon::features
