/*
 * Draws the cells of the animal list and the decoration list and handles their clicks. Setting a
 * cell's data refreshes it at once: it shows either the entry's own face, the add face or the
 * extend face, or hides as a whole. Clicks lead out of the window, to the shop, to the extension
 * mode or to the selected animal. Filter and Enclosure are plain fields that the list fills in
 * next to the data, and they are read only when a button is clicked.
 */
#include "features/enclosures/info/EnclosureInfoCells.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/extension/EnclosureExtensions.h"
#include "features/enclosures/info/EnclosureInfoWindow.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/MongoId.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IProductManager.h"
#include "world/entities/GameEntity.h"

namespace mirelon::features {
namespace {

void Show(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// A face reacts to a click on its own button.
void OnClickOf(platform::SceneObject* face, std::function<void()> action) {
    // The button is looked up on the face's own object; a missing face or one without a Button
    // gets no listener.
    if (auto* button = face != nullptr ? face->GetComponent<platform::Button>() : nullptr) {
        button->OnClick().AddListener(std::move(action));
    }
}

std::string SkinOfProduct(const server::IProductManager* products, const std::string& id) {
    // An unknown product or a missing product service yields an empty skin name, which the callers
    // pass on to the image as it is.
    const server::IProduct* product =
        products != nullptr ? products->GetProduct(kernel::MongoId(id)) : nullptr;
    return product != nullptr ? product->Skin() : std::string();
}

// The button faces of a cell: the add face alone, the extend face alone, or neither (both set is
// no entry the lists make).
void ShowButtonFace(platform::SceneObject* add, platform::SceneObject* extend, bool addButton,
                    bool expandButton, platform::SceneObject& cell) {
    // The flags must differ for the cell to show. An entry with neither flag, such as a decoration
    // entry whose entity lacks the decoration module, hides the cell.
    const bool one = addButton != expandButton;
    cell.SetActive(one);
    Show(add, one && addButton);
    Show(extend, one && expandButton);
}

// The entry's own face: the cell shows, with the add and extend faces hidden.
void ShowMainFace(platform::SceneObject& cell, platform::SceneObject* main, platform::SceneObject* add,
                  platform::SceneObject* extend) {
    cell.SetActive(true);
    Show(main, true);
    Show(add, false);
    Show(extend, false);
}

} // namespace

std::string AnimalProductSkin(const server::IProductManager* products, const AnimalDataProvider& animal) {
    const std::optional<std::string>& variant = animal.GetAnimalData().VariantId;
    // An empty variant string counts as no variant. A variant "red" asks for "product_red",
    // whatever the species.
    const std::string id = variant.has_value() && !variant->empty() ? *variant : animal.AnimalTemplateId();
    return SkinOfProduct(products, "product_" + id);
}

void ExtendFromCell(kernel::IMessageBus* bus, kernel::IServiceLocator* locator,
                    const kernel::SenderRef& sender, const std::weak_ptr<world::GameEntity>& enclosure) {
    // The strong pointer keeps the enclosure alive while the window closes and the mode starts. If
    // it is already gone, nothing happens and the window stays open.
    const std::shared_ptr<world::GameEntity> entity = enclosure.lock();
    if (entity == nullptr) {
        return;
    }
    if (bus != nullptr) {
        bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
    }
    // Looked up only after the close was published, so without a starter the window is closed all
    // the same and just the warning remains.
    auto* starter = locator != nullptr ? locator->GetService<IEnclosureExtensionStarter>() : nullptr;
    if (starter == nullptr) {
        platform::EngineLog::Warning("[EnclosureInfo] no extension mode in this client");
        return;
    }
    starter->StartExtension(*entity);
}

// Animal cell

void EnclosureAnimalInfoViewModel::RegisterServices() {
    ui::ViewModelBehavior::RegisterServices();
    _products = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
}

void EnclosureAnimalInfoViewModel::OnAwake() {
    // The listeners are added once here and read the cell's current data on each click, so
    // rebinding the cell needs no new listeners.
    OnClickOf(_animalView, [this] { OnSelect(); });
    OnClickOf(_addButton, [this] { OnBuy(); });
    OnClickOf(_expandButton, [this] { OnExtend(); });
}

void EnclosureAnimalInfoViewModel::Data(std::optional<AnimalInfoEntry> data) {
    _data = std::move(data);
    Refresh();
}

void EnclosureAnimalInfoViewModel::Refresh() {
    if (!_data.has_value()) {
        Owner().SetActive(false);
        return;
    }
    const AnimalInfoEntry& entry = *_data;
    // An entry with neither flag is taken for an animal; the flags decide, not the Animal pointer.
    const bool isAnimal = !entry.AddButton && !entry.ExpandButton;
    if (!isAnimal) {
        Show(_animalView, false);
        ShowButtonFace(_addButton, _expandButton, entry.AddButton, entry.ExpandButton, Owner());
        return;
    }
    // The data provider is fetched again through the weak entity instead of through the entry's
    // raw Animal pointer, which says nothing about whether the animal still exists.
    const std::shared_ptr<world::GameEntity> entity = entry.Entity.lock();
    const auto* animal = entity != nullptr ? entity->GetModule<AnimalDataProvider>() : nullptr;
    if (animal == nullptr) {
        Owner().SetActive(false);
        return;
    }
    ShowMainFace(Owner(), _animalView, _addButton, _expandButton);
    if (_animalImage != nullptr) {
        _animalImage->SetSprite(AnimalProductSkin(_products, *animal));
    }
    if (_genderImage != nullptr) {
        _genderImage->SetSprite(animal->GetGender() == AnimalGender::Male ? "Male_icn_2" : "Female_icn_2");
    }
    // Set in both directions, because the cell may have shown a baby before and now gets an adult.
    Show(_babyImage, animal->IsBaby());
    if (_levelText != nullptr) {
        _levelText->SetText(std::to_string(animal->GetAnimalData().Level));
    }
    if (_popularityText != nullptr) {
        const auto* popularity =
            _serviceLocator != nullptr ? _serviceLocator->GetService<park::IPopularityManager>() : nullptr;
        // Without a popularity service the text reads 0 rather than keeping the previous animal's
        // number.
        _popularityText->SetText(
            std::to_string(popularity != nullptr ? popularity->GetPopularity(*animal, false) : 0));
    }
}

void EnclosureAnimalInfoViewModel::OnBuy() {
    if (_bus != nullptr) {
        OpenShopForEnclosure(*_bus, _sender, Filter);
    }
}

void EnclosureAnimalInfoViewModel::OnExtend() {
    ExtendFromCell(_bus, _serviceLocator, _sender, Enclosure);
}

void EnclosureAnimalInfoViewModel::OnSelect() {
    // Locking keeps the animal alive until it has been selected, even though the window is told to
    // close in between.
    const std::shared_ptr<world::GameEntity> entity = _data.has_value() ? _data->Entity.lock() : nullptr;
    if (entity == nullptr) {
        return;
    }
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    }
    // Selected as a tap would: its context menu opens.
    auto* input = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IInputManager>() : nullptr;
    // Selecting goes through the concrete InputManager; with another implementation or none, the
    // window closes and nothing is selected.
    if (auto* manager = dynamic_cast<input::InputManager*>(input)) {
        manager->EntitySelected(entity.get());
    }
}

// Decoration cell

void EnclosureDecorationInfoViewModel::RegisterServices() {
    ui::ViewModelBehavior::RegisterServices();
    _products = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IProductManager>() : nullptr;
}

void EnclosureDecorationInfoViewModel::OnAwake() {
    OnClickOf(_addButton, [this] { OnBuy(); });
    OnClickOf(_expandButton, [this] { OnExtend(); });
}

void EnclosureDecorationInfoViewModel::DecorationData(std::optional<DecorationInfoEntry> data) {
    _data = std::move(data);
    Refresh();
}

void EnclosureDecorationInfoViewModel::Refresh() {
    if (!_data.has_value()) {
        Owner().SetActive(false);
        return;
    }
    const DecorationInfoEntry& entry = *_data;
    // Decoration is a raw pointer, unlike the animal entry's weak one, so the entity must still
    // exist whenever the cell refreshes.
    const auto* decoration = entry.Decoration != nullptr
                                 ? entry.Decoration->GetModule<park::EnclosureDecorationDataProvider>()
                                 : nullptr;
    if (decoration == nullptr) {
        // Placeholders have no decoration and come here. The own face is hidden separately because
        // ShowButtonFace handles only the two button faces and the cell.
        Show(_decoView, false);
        ShowButtonFace(_addButton, _expandButton, entry.AddButton, entry.ExpandButton, Owner());
        return;
    }
    ShowMainFace(Owner(), _decoView, _addButton, _expandButton);
    if (_productImage != nullptr) {
        _productImage->SetSprite(SkinOfProduct(_products, "product_" + decoration->Template().Id));
    }
    if (_sizeText != nullptr) {
        // The space the decoration takes up, the same measure that the objects tab sets against
        // the enclosure's decoration space.
        _sizeText->SetText(std::to_string(decoration->NeededSpace()));
    }
}

void EnclosureDecorationInfoViewModel::OnBuy() {
    if (_bus != nullptr) {
        OpenShopForEnclosure(*_bus, _sender, Filter);
    }
}

void EnclosureDecorationInfoViewModel::OnExtend() {
    ExtendFromCell(_bus, _serviceLocator, _sender, Enclosure);
}

} // namespace mirelon::features
