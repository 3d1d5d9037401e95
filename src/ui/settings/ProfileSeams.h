#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace mirelon::ui {

class SwipeListConfig;

// The settings window's profile page, which redraws its box after a name change.
class IProfileBox {
public:
    virtual ~IProfileBox() = default;
    virtual void RebuildProfileBox() = 0;
};

// Opens the profile popup (the guidance area implements it); box is the page that asked, or none.
class IProfilePopupOpener {
public:
    virtual ~IProfilePopupOpener() = default;
    virtual void OpenProfilePopup(IProfileBox* box) = 0;
};

// The profile page's swipe list of avatars, one per animal product. Its cells belong to the
// friends area, which registers the maker at start-up.
class IProfileAvatarList {
public:
    virtual ~IProfileAvatarList() = default;
    // Refills the list from the product catalogue; gives the number of avatars.
    virtual std::size_t Fill() = 0;
    virtual std::int32_t CurrentPage() const = 0;
    virtual void JumpToPage(std::int32_t page) = 0;
    // While locked, jumps do nothing.
    virtual void LockPageJump(bool locked) = 0;
};

class IProfileAvatarListMaker {
public:
    virtual ~IProfileAvatarListMaker() = default;
    // avatarChosen runs after a cell made its avatar the player's and saved the settings.
    virtual std::unique_ptr<IProfileAvatarList> MakeAvatarList(SwipeListConfig& config,
                                                               std::function<void()> avatarChosen) = 0;
};

} // namespace mirelon::ui
