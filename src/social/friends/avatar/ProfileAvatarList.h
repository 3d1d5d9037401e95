/*
 * Connects the settings' profile page with the avatar cells. The page fills the list and moves
 * through it by one interface, while the cells report a choice through the other. Paging calls go
 * straight to the provider.
 */
#pragma once

#include "kernel/services/ServiceManager.h"
#include "social/friends/avatar/AvatarViewModel.h"
#include "ui/settings/ProfileSeams.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <functional>
#include <memory>

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::server {
class IProduct;
class IProductManager;
} // namespace mirelon::server

namespace mirelon::social {

// The settings' profile page's avatars: one cell per animal product of the catalogue.
class ProfileAvatarList : public ui::IProfileAvatarList, public IAvatarProfile {
public:
    ProfileAvatarList(ui::SwipeListConfig& config, kernel::Later<server::IProductManager> products,
                      std::function<void()> avatarChosen);

    // Returns how many avatars were handed over. Each call reads the catalogue again.
    std::size_t Fill() override;
    std::int32_t CurrentPage() const override { return _provider.CurrentPageIndex(); }
    void JumpToPage(std::int32_t page) override { _provider.JumpToPage(page); }
    void LockPageJump(bool locked) override { _provider.LockPageJump = locked; }
    void OnAvatarChosen() override;

private:
    // Held by reference and not owned, so the config must outlive this list.
    ui::SwipeListConfig& _config;
    // Asked in Fill, not in the constructor.
    kernel::Later<server::IProductManager> _products;
    std::function<void()> _avatarChosen;
    // Must stay below _config, which its construction reads. As the last member it is also
    // destroyed first, while the callback its cells can reach still exists.
    ui::SwipeListContentProvider<AvatarViewModel, const server::IProduct*> _provider;
};

// Keeps the product handle and copies it into each list it makes; the config and the callback come
// with each call, and the caller owns the result.
class ProfileAvatarListMaker : public ui::IProfileAvatarListMaker {
public:
    explicit ProfileAvatarListMaker(kernel::Later<server::IProductManager> products) : _products(products) {}
    std::unique_ptr<ui::IProfileAvatarList> MakeAvatarList(ui::SwipeListConfig& config,
                                                           std::function<void()> avatarChosen) override;

private:
    kernel::Later<server::IProductManager> _products;
};

// Registers the maker the profile page asks for.
void AddProfileAvatarListServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::social
