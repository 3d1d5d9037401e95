/*
 * Fills a swipe list with avatar cells and passes a cell's choice on to the callback given at
 * construction. Fill collects the animal products, gives them to the provider and then connects
 * the provider to the list's config. The provider's delegates link each cell to this object while
 * it shows a product and unlink it on reset.
 */
#include "social/friends/avatar/ProfileAvatarList.h"

#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/records/ConstructionInfo.h"
#include "server/seams/IProductManager.h"

#include <vector>

namespace mirelon::social {

ProfileAvatarList::ProfileAvatarList(ui::SwipeListConfig& config,
                                     kernel::Later<server::IProductManager> products,
                                     std::function<void()> avatarChosen)
    : _config(config), _products(products), _avatarChosen(std::move(avatarChosen)), _provider(config) {
    // The delegate captures this and cells keep a raw pointer to it, so the list must stay at one
    // address and outlive their use of it.
    _provider.UpdateDelegate = [this](AvatarViewModel& cell, const server::IProduct* const& product,
                                      std::int32_t, std::int32_t) {
        cell.ProfileViewModel = this;
        cell.Product(product);
    };
    // A reset cell loses its way back to the list, and the null product hides it.
    _provider.ResetDelegate = [](AvatarViewModel& cell, std::int32_t) {
        cell.ProfileViewModel = nullptr;
        cell.Product(nullptr);
    };
}

std::size_t ProfileAvatarList::Fill() {
    std::vector<const server::IProduct*> avatars;
    // If the service is absent or is not a ProductManager, the cast gives null. The empty list is
    // still passed on, which replaces earlier rows, and Fill returns 0.
    if (const auto* catalogue = dynamic_cast<const features::ProductManager*>(_products.Get())) {
        for (const features::VOProduct* product :
             catalogue->GetProductsByConstructionType(park::ConstructionType::Animal)) {
            avatars.push_back(product);
        }
    }
    _provider.UpdateData(avatars);
    _config.UpdateDataProvider(_provider);
    return avatars.size();
}

void ProfileAvatarList::OnAvatarChosen() {
    // Calling an empty std::function would throw, so a list made without a callback ignores the
    // choice.
    if (_avatarChosen) {
        _avatarChosen();
    }
}

std::unique_ptr<ui::IProfileAvatarList>
ProfileAvatarListMaker::MakeAvatarList(ui::SwipeListConfig& config, std::function<void()> avatarChosen) {
    return std::make_unique<ProfileAvatarList>(config, _products, std::move(avatarChosen));
}

void AddProfileAvatarListServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto maker =
            std::make_shared<ProfileAvatarListMaker>(kernel::Later<server::IProductManager>(services));
        services.RegisterInstance<ui::IProfileAvatarListMaker>(std::nullopt, maker.get());
        // Registration gets only a raw pointer; the returned shared_ptr carries the ownership, so
        // the catalog's side must hold it for as long as the service is used.
        return maker;
    });
}

} // namespace mirelon::social
