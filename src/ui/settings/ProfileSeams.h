#pragma once

namespace mirelon::ui {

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

} // namespace mirelon::ui
