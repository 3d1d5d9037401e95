#pragma once

#include "features/products/ProductFilter.h"
#include "kernel/messages/MessageSender.h"
#include "ui/binding/ViewModelBehavior.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::server {
class IProductManager;
}

namespace mirelon::features {

class AnimalDataProvider;

// One entry of the animal list: an animal, or the add or the extend button.
struct AnimalInfoEntry {
    const AnimalDataProvider* Animal = nullptr;
    // The animal's entity, held weakly: an animal that left the park hides its cell.
    std::weak_ptr<world::GameEntity> Entity;
    bool AddButton = false;
    bool ExpandButton = false;

    bool operator==(const AnimalInfoEntry& other) const {
        return Animal == other.Animal && AddButton == other.AddButton && ExpandButton == other.ExpandButton;
    }
};

// One entry of the decoration list: a decoration entity, or a placeholder for the add or the
// extend button.
struct DecorationInfoEntry {
    world::GameEntity* Decoration = nullptr;
    bool AddButton = false;
    bool ExpandButton = false;

    bool operator==(const DecorationInfoEntry&) const = default;
};

// The sprite of the animal's shop product: its variant's product when it has a variant, else its
// species' product.
std::string AnimalProductSkin(const server::IProductManager* products, const AnimalDataProvider& animal);

// The extend face of either list: the window closes, then the enclosure's extension mode starts.
void ExtendFromCell(kernel::IMessageBus* bus, kernel::IServiceLocator* locator,
                    const kernel::SenderRef& sender, const std::weak_ptr<world::GameEntity>& enclosure);

// One cell of the animal list: the animal's face (picture, gender, baby badge, level,
// popularity), or the add or the extend face.
class EnclosureAnimalInfoViewModel : public ui::ViewModelBehavior {
public:
    platform::SceneObject* _animalView = nullptr;
    platform::SceneObject* _addButton = nullptr;
    platform::SceneObject* _expandButton = nullptr;
    platform::Image* _animalImage = nullptr;
    platform::Image* _genderImage = nullptr;
    platform::SceneObject* _babyImage = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::TextLabel* _popularityText = nullptr;

    template <class V> void Visit(V& v) {
        v("_animalView", _animalView);
        v("_addButton", _addButton);
        v("_expandButton", _expandButton);
        v("_animalImage", _animalImage);
        v("_genderImage", _genderImage);
        v("_babyImage", _babyImage);
        v("_levelText", _levelText);
        v("_popularityText", _popularityText);
    }

    const std::optional<AnimalInfoEntry>& Data() const { return _data; }
    // Without data the cell hides.
    void Data(std::optional<AnimalInfoEntry> data);
    ProductFilter Filter;
    std::weak_ptr<world::GameEntity> Enclosure;

    void Refresh();
    void OnBuy();
    void OnExtend();
    void OnSelect();

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    std::optional<AnimalInfoEntry> _data;
    kernel::MessageSender _sender{this};
    const server::IProductManager* _products = nullptr;
};

// One cell of the decoration list: the decoration's picture and size, or the add or the extend
// face.
class EnclosureDecorationInfoViewModel : public ui::ViewModelBehavior {
public:
    platform::SceneObject* _decoView = nullptr;
    platform::SceneObject* _addButton = nullptr;
    platform::SceneObject* _expandButton = nullptr;
    platform::Image* _productImage = nullptr;
    platform::TextLabel* _sizeText = nullptr;

    template <class V> void Visit(V& v) {
        v("_decoView", _decoView);
        v("_addButton", _addButton);
        v("_expandButton", _expandButton);
        v("_productImage", _productImage);
        v("_sizeText", _sizeText);
    }

    const std::optional<DecorationInfoEntry>& DecorationData() const { return _data; }
    // Without data the cell hides.
    void DecorationData(std::optional<DecorationInfoEntry> data);
    ProductFilter Filter;
    std::weak_ptr<world::GameEntity> Enclosure;

    void Refresh();
    void OnBuy();
    void OnExtend();

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    std::optional<DecorationInfoEntry> _data;
    kernel::MessageSender _sender{this};
    const server::IProductManager* _products = nullptr;
};

} // namespace mirelon::features
