#pragma once

#include "platform/loop/Routine.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/settings/ProfileSeams.h"
#include "ui/swipe/SwipeListConfig.h"

#include <cstdint>
#include <memory>

namespace mirelon::platform {
class Image;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

// The settings window's profile page: the public name, the avatar's gender as one of two
// pictures, the chosen avatar picture, the list of avatars to choose from, and a button that
// opens the profile popup, which hands the page back its box to redraw after a change.
class ProfileView : public ViewModelBehavior, public IProfileBox {
public:
    static constexpr float FirstPageDelaySeconds = 0.1f;

    ProfileView();
    ~ProfileView() override;

    void OpenEditProfile();
    void RebuildProfileBox() override;
    // The name, and the male picture exactly for a "male" avatar, the female one for "female".
    void UpdateProfileContainer();
    // The picture named by the settings' avatar id.
    void UpdateAvatarImage();
    // A choice in the list keeps the page it was made on while the page redraws itself.
    void SavePage();
    void ReturnToPage();
    void EnablePageJump();
    void OnAvatarChosen();

    // None until the page was first shown, or when no maker is registered.
    IProfileAvatarList* AvatarList() const { return _avatarsList.get(); }

    platform::TextLabel* _userName = nullptr;
    platform::Image* _maleAvatarImage = nullptr;
    platform::Image* _femaleAvatarImage = nullptr;
    platform::Image* _avatarImage = nullptr;
    SwipeListConfig* _avatarsListConfig = nullptr;

    template <class V> void Visit(V& v) {
        v("_userName", _userName);
        v("_maleAvatarImage", _maleAvatarImage);
        v("_femaleAvatarImage", _femaleAvatarImage);
        v("_avatarImage", _avatarImage);
        v("_avatarsListConfig", _avatarsListConfig);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    platform::Routine JumpToFirstPage();

    std::unique_ptr<IProfileAvatarList> _avatarsList;
    platform::RoutineHandle _firstPageJump;
    std::int32_t _pageFromSelect = 0;
};

} // namespace mirelon::ui
