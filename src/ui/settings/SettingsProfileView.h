#pragma once

#include "ui/binding/ViewModelBehavior.h"
#include "ui/settings/ProfileSeams.h"

namespace mirelon::platform {
class Image;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

// The settings window's profile page: the public name, the avatar's gender as one of two
// pictures, the chosen avatar picture, and a button that opens the profile popup, which hands the
// page back its box to redraw after a change.
class SettingsProfileView : public ViewModelBehavior, public IProfileBox {
public:
    void OpenEditProfile();
    void RebuildProfileBox() override;
    // The name, and the male picture exactly for a "male" avatar, the female one for "female".
    void UpdateProfileContainer();
    // The picture named by the settings' avatar id.
    void UpdateAvatarImage();

    platform::TextLabel* _userName = nullptr;
    platform::Image* _maleAvatarImage = nullptr;
    platform::Image* _femaleAvatarImage = nullptr;
    platform::Image* _avatarImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_userName", _userName);
        v("_maleAvatarImage", _maleAvatarImage);
        v("_femaleAvatarImage", _femaleAvatarImage);
        v("_avatarImage", _avatarImage);
    }

protected:
    void OnAwake() override;
    void Init() override;
};

} // namespace mirelon::ui
