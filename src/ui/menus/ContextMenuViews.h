#pragma once

#include "platform/ui/UiEvent.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/menus/ContextMenuConfigs.h"

#include <memory>
#include <optional>

namespace mirelon::park {
class NativeParkViewModel;
}
namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

class ToolTip;

// One circular icon button of a context menu, drawn from its config.
class ContextMenuButton : public ViewModelBehavior {
public:
    const std::optional<ContextMenuButtonConfig>& Config() const { return _config; }
    // Replaces the old config's click handler with the new one's and redraws.
    void Config(std::optional<ContextMenuButtonConfig> config);
    void Refresh();
    // The config's handler first, then whatever the menu attached.
    platform::UiEvent<ContextMenuButton&>& OnClicked() { return _onClicked; }
    void ButtonClicked();

    template <class V> void Visit(V& v) {
        v("_buttonLabel", _buttonLabel);
        v("_timeText", _timeText);
        v("_imgIcon", _imgIcon);
        v("_button", _button);
        v("_saleIcon", _saleIcon);
        v("_timeContainer", _timeContainer);
    }

    platform::TextLabel* _buttonLabel = nullptr;
    platform::TextLabel* _timeText = nullptr;
    platform::Image* _imgIcon = nullptr;
    platform::Button* _button = nullptr;
    platform::Image* _saleIcon = nullptr;
    platform::SceneObject* _timeContainer = nullptr;

protected:
    void OnAwake() override;
    void OnTimerTick() override;

private:
    std::int64_t RemainingSeconds() const;

    platform::UiEvent<ContextMenuButton&> _onClicked;
    std::optional<int> _configListener;
    std::optional<ContextMenuButtonConfig> _config;
    ToolTip* _toolTip = nullptr;
};

// One native-park mark in the radial menu's header: its park's badge sprite.
class NativeParkMark : public platform::Component {
public:
    NativeParkMark();
    ~NativeParkMark() override;
    void SetParkType(park::ParkType type);
    park::ParkType GetParkType() const;

    template <class V> void Visit(V& v) { v("_image", _image); }

    platform::Image* _image = nullptr;

private:
    std::unique_ptr<park::NativeParkViewModel> _model;
};

// One info row of a context menu: label and icon, with the time left in front while it counts down.
class ContextMenuInfoElement : public ViewModelBehavior {
public:
    const std::optional<ContextMenuInfoElementConfig>& Config() const { return _config; }
    void Config(ContextMenuInfoElementConfig config);
    void Refresh();

    template <class V> void Visit(V& v) {
        v("_infoText", _infoText);
        v("_infoImage", _infoImage);
    }

    platform::TextLabel* _infoText = nullptr;
    platform::Image* _infoImage = nullptr;

protected:
    void OnTimerTick() override;

private:
    std::optional<ContextMenuInfoElementConfig> _config;
};

} // namespace mirelon::ui
