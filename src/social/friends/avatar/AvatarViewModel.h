#pragma once

#include "ui/binding/ViewModelBehavior.h"

namespace mirelon::platform {
class ComponentRegistry;
class Image;
} // namespace mirelon::platform
namespace mirelon::server {
class IProduct;
}

namespace mirelon::social {

// The profile tab that pages through the avatars: after a choice it keeps its page while it
// redraws and shows the new large picture.
class IAvatarProfile {
public:
    virtual ~IAvatarProfile() = default;
    virtual void OnAvatarChosen() = 0;
};

// One avatar of the profile tab: its picture, marked while it is the player's; a tap on another
// makes it the player's and saves the settings once.
class AvatarViewModel : public ui::ViewModelBehavior {
public:
    IAvatarProfile* ProfileViewModel = nullptr;

    const server::IProduct* Product() const { return _product; }
    // Setting refreshes; none hides the item.
    void Product(const server::IProduct* product);
    void Refresh();
    void OnClick();
    bool Highlighted() const;

    platform::Image* _avatarImage = nullptr;
    platform::Image* _avatarHighlight = nullptr;

    template <class V> void Visit(V& v) {
        v("_avatarImage", _avatarImage);
        v("_avatarHighlight", _avatarHighlight);
    }

protected:
    void OnAwake() override;
    void Init() override { Refresh(); }

private:
    const server::IProduct* _product = nullptr;
};

void RegisterAvatarViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
