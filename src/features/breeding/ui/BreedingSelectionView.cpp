/*
 * Lists the player's enclosures as rows from which a breeding can be started for a chosen slot.
 * Setting the slot collects the animals, builds one row per enclosure and refreshes the swipe
 * list, with enclosures that can breed first and an optional category filter on top. A click on a
 * row tests the enclosure again and opens either the start popup or the one that explains the
 * obstacle. FindBreedableAnimal is the one test behind the order, the look of a row and its click.
 * The rows reach the view through their View pointer, which has to be set before they are
 * refreshed.
 */
#include "features/breeding/ui/BreedingSelectionView.h"

#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingInfoPopups.h"
#include "features/breeding/ui/BreedingWindow.h"
#include "features/breeding/ui/StartBreedingNotification.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <string>

namespace mirelon::features {

namespace {

struct EnclosureCategory {
    std::int32_t value;
    const char* name;
};

// The values are single bits but are matched as whole numbers, so a combination such as 1 + 2 = 3
// finds no entry and is named "all".
constexpr EnclosureCategory Categories[] = {{1, "grass"},   {2, "forest_steppe"}, {4, "sand"},
                                            {8, "fire"},    {16, "tropical"},     {32768, "forest"},
                                            {131072, "ice"}};

// The enclosure's first lair and the record of its object.
struct LairState {
    const world::IEnclosureObjectLairModule* lair = nullptr;
    // May be null although a lair was found, when that entity has no EnclosureObjectDataProvider;
    // callers have to test both pointers.
    const EnclosureObjectDataProvider* object = nullptr;
};

// Stops at the first entity with a lair module, so a second lair in the enclosure has no influence
// on whether it can breed.
LairState LairOf(const EnclosureContainerModule& enclosure) {
    for (const world::GameEntityPtr& entity : enclosure.ContainedEntities()) {
        if (entity == nullptr) {
            continue;
        }
        if (const auto* lair = entity->GetModule<world::IEnclosureObjectLairModule>()) {
            return {lair, entity->GetModule<EnclosureObjectDataProvider>()};
        }
    }
    return {};
}

// The result does not own anything: the shared_ptr ends with this function, so the module is valid
// only while something else keeps the entity alive.
EnclosureContainerModule* EnclosureOf(const AnimalDataProvider& animal) {
    const std::shared_ptr<world::GameEntity> entity = animal.EnclosureEntity();
    return entity ? entity->GetModule<EnclosureContainerModule>() : nullptr;
}

} // namespace

std::string EnclosureCategoryName(std::int32_t category) {
    for (const EnclosureCategory& entry : Categories) {
        if (entry.value == category) {
            return entry.name;
        }
    }
    return "all";
}

// Category 8 gives "icon_enclosure_fire"; -1, the value for no filter, gives "icon_enclosure_all".
std::string EnclosureCategoryIcon(std::int32_t category) {
    const std::string name = EnclosureCategoryName(category);
    return "icon_enclosure_" + name;
}

// Returns the first animal in list order that passes every test, or null. The animal must be an
// adult of the species inside this enclosure, with an adult of another gender beside it, a lair
// that is not breeding and has reached the required stage, and an enclosure that is not busy.
AnimalDataProvider* FindBreedableAnimal(const IBreedingManager* breeding,
                                        const std::vector<AnimalDataProvider*>& animals,
                                        const park::VOAnimalTemplate& species,
                                        const EnclosureContainerModule& enclosure) {
    const std::vector<AnimalDataProvider*> inside = enclosure.GetContainedModules<AnimalDataProvider>();
    const LairState lair = LairOf(enclosure);
    for (AnimalDataProvider* animal : animals) {
        // Only an animal of this enclosure can breed here: a partner found for a namesake elsewhere
        // would mark an enclosure of one gender breedable.
        if (animal->AnimalTemplateId() != species.Id || animal->IsBaby() ||
            std::ranges::find(inside, animal) == inside.end()) {
            continue;
        }
        const AnimalGender gender = animal->GetGender();
        const bool partner = std::ranges::any_of(inside, [&](const AnimalDataProvider* other) {
            return other != animal && other->GetGender() != gender && !other->IsBaby();
        });
        // A lair without its object record counts as no lair, because the stage test below reads
        // the record.
        if (!partner || lair.lair == nullptr || lair.lair->IsBreeding() || lair.object == nullptr) {
            continue;
        }
        // Without a breeding manager the busy test is skipped and the other conditions decide
        // alone.
        if (breeding != nullptr &&
            breeding->IsEnclosureBusyByMongoId(kernel::MongoId(enclosure.DataProvider().Id()))) {
            continue;
        }
        // Reaching the stage is enough: a required level of 2 accepts stage 2 and refuses stage 1.
        if (lair.object->Data().UpgradeStage >= species.RequiredLairLevel) {
            return animal;
        }
    }
    return nullptr;
}

// --- the row ----------------------------------------------------------------------------------------

void BreedingAnimalSelectionViewModel::OnAwake() {
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnPointerClick(); });
    }
}

void BreedingAnimalSelectionViewModel::Refresh(const BreedingSelectionInfo& info) {
    _info = info;
    // The swipe list may reuse a row, so incomplete info has to hide it rather than leave the
    // former enclosure on display.
    if (info.animalTemplate == nullptr || info.enclosureContainer == nullptr || View == nullptr) {
        Reset();
        return;
    }
    Owner().SetActive(true);
    // Kept for the look of the row only; a click runs the test again.
    _breedable = View->CheckIfBreedable(*info.animalTemplate, *info.enclosureContainer) != nullptr;
    if (AnimalImage != nullptr) {
        // The picture uses the variant of the first adult of the species that has a non-empty one.
        // If there is none, nullopt goes to SkinOf and only the species is given.
        std::optional<std::string> variant;
        for (const AnimalDataProvider* animal :
             info.enclosureContainer->GetContainedModules<AnimalDataProvider>()) {
            const auto& id = animal->GetAnimalData().VariantId;
            if (animal->AnimalTemplateId() == info.animalTemplate->Id && !animal->IsBaby() && id &&
                !id->empty()) {
                variant = id;
                break;
            }
        }
        AnimalImage->SetSprite(View->Window != nullptr
                                   ? View->Window->Services().SkinOf(info.animalTemplate->Id, variant)
                                   : std::string());
        AnimalImage->SetMaterial(_breedable ? StandarddMaterial : GrayableMaterial);
    }
}

void BreedingAnimalSelectionViewModel::Reset() {
    _info = {};
    _breedable = false;
    Owner().SetActive(false);
}

// Tests the enclosure at the moment of the click, because a breeding may have started or an animal
// moved since the row was drawn.
void BreedingAnimalSelectionViewModel::OnPointerClick() {
    if (View == nullptr || _info.animalTemplate == nullptr || _info.enclosureContainer == nullptr) {
        return;
    }
    if (View->CheckIfBreedable(*_info.animalTemplate, *_info.enclosureContainer) != nullptr) {
        View->OpenStartBreedingNotification(_info);
        return;
    }
    // The first animal of the enclosure stands for it in the explanation, whatever its age or
    // gender. An empty enclosure passes null, which leads to the general notice.
    const auto animals = _info.enclosureContainer->GetContainedModules<AnimalDataProvider>();
    View->OpenBreedingImpossibleNotificationByTemplate(animals.empty() ? nullptr : animals.front());
}

// --- the selection view -----------------------------------------------------------------------------

BreedingSelectionView::BreedingSelectionView() = default;
BreedingSelectionView::~BreedingSelectionView() = default;

void BreedingSelectionView::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BreedingSelectionView::LateInit() {
    // The provider exists only after a Refresh with a list config, so there may be no page to jump
    // to yet.
    if (_provider) {
        _provider->JumpToPage(0);
    }
}

bool BreedingSelectionView::FilterOpen() const {
    return _categoryContainer != nullptr && _categoryContainer->ActiveSelf();
}

// The order matters: the lists are rebuilt before Refresh orders, filters and shows them. The slot
// is kept for OpenStartBreedingNotification, which does nothing without one.
void BreedingSelectionView::Slot(park::VOBreedingSlot* slot) {
    _slot = slot;
    PrepareLists();
    Refresh();
}

// Collects all animals and derives one row per enclosure from them. The row takes the template of
// the first animal met there, so three animals in one enclosure still give one row. The category
// filter goes back to none.
void BreedingSelectionView::PrepareLists() {
    _services.FetchOnce(_serviceLocator);
    _animals.clear();
    _rows.clear();
    if (_services.Breeding != nullptr) {
        if (const auto all = _services.Breeding->GetAnimalsOfType(std::nullopt)) {
            _animals = *all;
        }
    }
    for (AnimalDataProvider* animal : _animals) {
        EnclosureContainerModule* enclosure = EnclosureOf(*animal);
        if (enclosure == nullptr) {
            platform::EngineLog::Error("Animaldataprovider: " + animal->AnimalTemplateId() +
                                       " is missing enclosure data!");
            // Such an animal gets no row but stays in _animals, where the enclosure tests pass
            // over it.
            continue;
        }
        if (std::ranges::none_of(_rows,
                                 [&](const auto& row) { return row.enclosureContainer == enclosure; })) {
            _rows.push_back({enclosure, &animal->Template()});
        }
    }
    _category = -1;
    CloseCategoryFilter();
}

void BreedingSelectionView::Refresh() {
    // Built once and only with a list config; later calls go straight to the update of the list.
    if (!_provider && _swipeListConfig != nullptr) {
        _provider = std::make_unique<
            ui::SwipeListContentProvider<BreedingAnimalSelectionViewModel, BreedingSelectionInfo>>(
            *_swipeListConfig);
        _provider->UpdateDelegate = [this](BreedingAnimalSelectionViewModel& row,
                                           const BreedingSelectionInfo& info, std::int32_t, std::int32_t) {
            // Must come before Refresh, since a row without a View resets itself and stays hidden.
            row.View = this;
            row.Refresh(info);
        };
        _provider->ResetDelegate = [](BreedingAnimalSelectionViewModel& row, std::int32_t) { row.Reset(); };
        _provider->AddDelegate = [](BreedingAnimalSelectionViewModel& row, std::int32_t index) {
            row.Owner().SetName("Enclosure" + std::to_string(index + 1));
        };
        if (_selectedCategoryImage != nullptr) {
            _selectedCategoryImage->SetSprite(EnclosureCategoryIcon(-1));
        }
    }
    UpdateListWithFilter();
}

AnimalDataProvider* BreedingSelectionView::CheckIfBreedable(const park::VOAnimalTemplate& species,
                                                            const EnclosureContainerModule& enclosure) const {
    return FindBreedableAnimal(_services.Breeding, _animals, species, enclosure);
}

// Reorders _rows, filters them into _shown and hands these to the swipe list. Breedable rows come
// first and both groups keep their order: with only B and D breedable, A, B, C, D becomes B, D, A,
// C. The new order is stored, so the next run starts from it.
void BreedingSelectionView::UpdateListWithFilter() {
    std::vector<BreedingSelectionInfo> ordered;
    for (const BreedingSelectionInfo& row : _rows) {
        if (CheckIfBreedable(*row.animalTemplate, *row.enclosureContainer) != nullptr) {
            ordered.push_back(row);
        }
    }
    for (const BreedingSelectionInfo& row : _rows) {
        // Adds the rows the first pass left out; the search also keeps an equal row from being
        // added twice.
        if (std::ranges::find(ordered, row) == ordered.end()) {
            ordered.push_back(row);
        }
    }
    _rows = ordered;
    _shown.clear();
    const std::string category = EnclosureCategoryName(_category);
    for (const BreedingSelectionInfo& row : _rows) {
        // A negative category matches every row. Otherwise one animal standing in the row's
        // enclosure is enough, if its allowed enclosure type is the category's name: for 4 that is
        // "sand".
        const bool matches =
            _category < 0 || std::ranges::any_of(_animals, [&](const AnimalDataProvider* animal) {
                return EnclosureOf(*animal) == row.enclosureContainer &&
                       animal->AllowedEnclosureType() == category;
            });
        if (matches && std::ranges::find(_shown, row) == _shown.end()) {
            _shown.push_back(row);
        }
    }
    if (_provider && _swipeListConfig != nullptr) {
        // The provider gets its new data before the list is told to read from it.
        _provider->UpdateData(_shown);
        _swipeListConfig->UpdateDataProvider(*_provider);
        CloseCategoryFilter();
        // The filtered list may have fewer pages than the one before, so it starts again at the
        // front; an empty list has no page to jump to.
        if (_provider->PageCount() > 0) {
            _provider->JumpToPage(0);
        }
    } else {
        CloseCategoryFilter();
    }
}

// Any negative value becomes -1 and is applied again even when no filter was set. Choosing the
// current category a second time just closes the filter. Category 16 sets the text of
// "product_enclosure_tropical_name", and -1 that of "product_enclosure_all_name".
void BreedingSelectionView::SelectCategory(std::int32_t category) {
    if (category < 0) {
        category = -1;
    } else if (category == _category) {
        CloseCategoryFilter();
        return;
    }
    // Stored before the list update at the end, which reads the filter from this field.
    _category = category;
    if (_selectedCategoryText != nullptr) {
        _selectedCategoryText->SetText(
            _services.Text("product_enclosure_" + EnclosureCategoryName(category) + "_name"));
    }
    if (_selectedCategoryImage != nullptr) {
        _selectedCategoryImage->SetSprite(EnclosureCategoryIcon(category));
    }
    UpdateListWithFilter();
}

void BreedingSelectionView::SetArrow(float xScale) {
    if (_arrowImage != nullptr) {
        platform::SceneObject& arrow = _arrowImage->Owner();
        platform::Vector3 scale = arrow.LocalScale();
        // Only x changes, so the arrow is mirrored for an open filter while its y and z scale stay
        // as they were.
        scale.x = xScale;
        arrow.SetLocalScale(scale);
    }
}

// Works as a toggle on the container's own active state, with no separate flag that could drift
// from what is shown.
void BreedingSelectionView::OnClickCategoryFilter() {
    if (FilterOpen()) {
        CloseCategoryFilter();
        return;
    }
    if (_categoryContainer != nullptr) {
        _categoryContainer->SetActive(true);
    }
    SetArrow(-1.0f);
}

// Can be called when the filter is already closed; the list update and the rebuild of the lists
// both rely on that.
void BreedingSelectionView::CloseCategoryFilter() {
    if (_categoryContainer != nullptr) {
        _categoryContainer->SetActive(false);
    }
    SetArrow(1.0f);
}

void BreedingSelectionView::OpenStartBreedingNotification(const BreedingSelectionInfo& info) {
    if (_slot == nullptr || _bus == nullptr) {
        return;
    }
    auto data = std::make_shared<StartBreedingNotificationData>(
        _services.Text("start_breeding_notification_title"), *_slot, info.enclosureContainer, true);
    // The popup is requested before the window is told to close for it.
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, StartBreedingNotificationData::PopupType, std::move(data)));
    if (Window != nullptr) {
        Window->CloseForPopup();
    }
}

void BreedingSelectionView::OpenBreedingImpossibleNotification(AnimalDataProvider* animal) {
    OpenBreedingImpossibleNotificationByTemplate(animal);
}

// Null stands for an enclosure with no animal to explain and gives a standard notice. For an
// animal the breeding manager opens the popup, and without a manager nothing happens. The bus is
// required on both paths, although only the notice is published here.
void BreedingSelectionView::OpenBreedingImpossibleNotificationByTemplate(AnimalDataProvider* animal) {
    if (_bus == nullptr) {
        return;
    }
    if (animal == nullptr) {
        _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification",
                                               std::make_shared<kernel::StandardNotificationData>(
                                                   kernel::NotificationConfig("StandardNotification", {}),
                                                   _services.Text("popup_all_animals_breeding_title"),
                                                   _services.Text("popup_all_animals_breeding_text"), true,
                                                   "", kernel::PopupPriority::PRIORITY_STANDARD, false)));
        return;
    }
    if (_services.Breeding != nullptr) {
        _services.Breeding->OpenBreedingImpossibleNotification(*animal);
    }
}

} // namespace mirelon::features
