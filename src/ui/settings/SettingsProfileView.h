#pragma once

#include "ui/binding/ViewModelBehavior.h"
#include "ui/settings/ProfileSeams.h"

namespace mirelon::platform {
class TextLabel;
}

namespace mirelon::ui {

// The settings window's profile page: the public name and a button that opens the profile popup,
// which hands the page back its box to redraw after a name change.
class SettingsProfileView : public ViewModelBehavior, public IProfileBox {
public:
    void OpenEditProfile();
    void RebuildProfileBox() override;

    platform::TextLabel* _userName = nullptr;

    template <class V> void Visit(V& v) { v("_userName", _userName); }

protected:
    void OnAwake() override;
    void Init() override;
};

} // namespace mirelon::ui
