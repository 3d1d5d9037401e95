#pragma once

#include "platform/scene/Vector3.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/ActionViewModel.h"

#include <string>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::features {

class ProductDetailViewModel;

// A window's product detail card: once started it is the active card (IProductDetailCard) and
// hidden until a tool tip asks it to show a product; the window's end takes it with it. It stands
// where the window's layout puts it.
class ProductTooltipViewModel : public ui::ViewModelBehavior, public ui::IProductDetailCard {
public:
    ~ProductTooltipViewModel() override;

    // Shows the catalogue's product of that id; an unknown id leaves the card as it was, with a
    // warning line.
    void ShowCustomTooltip(const std::string& productId, platform::Vector2 offset,
                           platform::SceneObject* sender) override;
    // Hides the card while it is the active one.
    void HideTooltip() override;
    void SetInstance();

    platform::Vector2 Offset() const { return _offset; }
    const std::string& ShownProduct() const { return _shownProduct; }

    ProductDetailViewModel* _detailView = nullptr;

    template <class V> void Visit(V& v) { v("_detailView", _detailView); }

    void OnStart() override;
    void OnDestroy() override;

private:
    platform::Vector2 _offset;
    std::string _shownProduct;
};

} // namespace mirelon::features
