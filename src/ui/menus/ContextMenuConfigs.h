#pragma once

#include "input/modes/ParkPointerSeams.h"
#include "kernel/values/EpochTime.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::park {
enum class ParkType : std::int32_t;
}
namespace mirelon::ui {

class ContextMenuButton;

using ContextMenuButtonClicked = std::function<void(ContextMenuButton&)>;

// One button of a context menu, as an entity module hands it out. Label, ClickWhileDisabled,
// Progress, Position and SpecialIcon are carried for the providers; the menu shows none of them.
struct ContextMenuButtonConfig {
    ContextMenuButtonConfig(std::string label, std::string icon, ContextMenuButtonClicked clickDelegate,
                            bool enabled, std::string tooltipTitle = {}, std::string tooltipText = {},
                            bool closeOnClick = true, float progress = -1.0f,
                            ContextMenuButtonClicked clickWhileDisabledDelegate = {},
                            std::optional<kernel::EpochTime> remainingTime = std::nullopt,
                            platform::Vector2 position = {}, std::string specialIcon = {},
                            bool hidden = false, bool showSaleIcon = false)
        : Label(std::move(label)), Icon(std::move(icon)), ClickDelegate(std::move(clickDelegate)),
          ClickWhileDisabledDelegate(std::move(clickWhileDisabledDelegate)), Enabled(enabled),
          CloseOnClick(closeOnClick), Progress(progress), Hidden(hidden), RemainingTime(remainingTime),
          Position(position), SpecialIcon(std::move(specialIcon)), TooltipTitle(std::move(tooltipTitle)),
          TooltipText(std::move(tooltipText)), ShowSaleIcon(showSaleIcon) {}
    explicit ContextMenuButtonConfig(bool hidden) : Hidden(hidden) {}

    std::string Label;
    std::string Icon;
    ContextMenuButtonClicked ClickDelegate;
    ContextMenuButtonClicked ClickWhileDisabledDelegate;
    bool Enabled = false;
    bool CloseOnClick = true;
    float Progress = -1.0f;
    bool Hidden = false;
    std::optional<kernel::EpochTime> RemainingTime;
    platform::Vector2 Position;
    std::string SpecialIcon;
    std::string TooltipTitle;
    std::string TooltipText;
    bool ShowSaleIcon = false;
};

// One of the two standard buttons; the menu supplies label, icon and click handling itself.
struct ContextMenuBaseButtonConfig {
    enum class BaseButtonType : std::int32_t { Remove = 0, Move = 1 };

    explicit ContextMenuBaseButtonConfig(BaseButtonType type, std::string toolTipTitle = {},
                                         std::string toolTipText = {}, bool enabled = true,
                                         ContextMenuButtonClicked clickWhileDisabledDelegate = {},
                                         bool showConfirm = false, std::string confirmText = {},
                                         std::vector<std::string> toolTipReplacements = {})
        : Enabled(enabled), ToolTipTitle(std::move(toolTipTitle)), ToolTipText(std::move(toolTipText)),
          ToolTipReplacements(std::move(toolTipReplacements)), Type(type),
          ClickWhileDisabledDelegate(std::move(clickWhileDisabledDelegate)), ShowConfirm(showConfirm),
          ConfirmText(std::move(confirmText)) {}
    ContextMenuBaseButtonConfig(BaseButtonType type, bool hide) : Type(type), Hide(hide) {}

    bool Enabled = true;
    std::string ToolTipTitle;
    std::string ToolTipText;
    std::vector<std::string> ToolTipReplacements;
    BaseButtonType Type = BaseButtonType::Remove;
    bool Hide = false;
    ContextMenuButtonClicked ClickWhileDisabledDelegate;
    bool ShowConfirm = false;
    std::string ConfirmText;
};

// One info row: an already localised label and an icon, optionally counting down to a time.
struct ContextMenuInfoElementConfig {
    ContextMenuInfoElementConfig(std::string label, std::string icon, std::string tooltip,
                                 std::optional<kernel::EpochTime> completionTime = std::nullopt)
        : Label(std::move(label)), Icon(std::move(icon)), Tooltip(std::move(tooltip)),
          CompletionTime(completionTime) {}

    std::string Label;
    std::string Icon;
    std::string Tooltip;
    std::optional<kernel::EpochTime> CompletionTime;
};

// The sprite names the providers share for their buttons.
struct ContextMenuIcons {
    static constexpr const char* Move = "icon_move";
    static constexpr const char* Remove = "icon_to_inventory";
    static constexpr const char* Care = "icon_questionmark";
    static constexpr const char* Feed = "feed_2";
    static constexpr const char* Entertain = "icon_questionmark";
    static constexpr const char* Charge = "icon_questionmark";
    static constexpr const char* Trash = "icon_questionmark";
    static constexpr const char* Extend = "icon_extend_enclosure";
    static constexpr const char* Finish = "icon_questionmark";
    static constexpr const char* Star = "icon_questionmark";
    static constexpr const char* Npcadmin = "icon_questionmark";
    static constexpr const char* Enter = "icon_questionmark";
    static constexpr const char* Free = "icon_free";
    static constexpr const char* Pet = "pet";
    static constexpr const char* Sell = "icon_sell";
    static constexpr const char* Buy = "icon_to_shop";
    static constexpr const char* TaskWindow = "icon_questlog";
    static constexpr const char* Info = "icon_info";
    static constexpr const char* Message = "message";
    static constexpr const char* CallEmployee = "icon_call_employee";
    static constexpr const char* SystemLog = "icon_zoo_history";
    static constexpr const char* Breed = "breeding";
    static constexpr const char* PhotoMode = "icon_photo_mode";
};

// What an entity module contributes to its context menu. Every call builds fresh records; the
// menu concatenates the lists of all providers of an entity in module order.
class IContextMenuProvider : public input::IContextMenuProvider {
public:
    // The name of the stored menu template to open.
    virtual std::string ContextMenu() const = 0;
    virtual std::vector<ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() = 0;
    virtual std::vector<ContextMenuButtonConfig> GetContextMenuButtonConfigs() = 0;
    virtual std::vector<ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() = 0;
};

// The first name is the menu's title, the last one its subtitle when there are several.
class IContextMenuNameProvider : public virtual world::EntityModule {
public:
    virtual std::vector<std::string> GetName() const = 0;
};

enum class ContextMenuGender : std::int32_t { MALE = 0, FEMALE = 1 };

class IContextMenuGenderProvider : public virtual world::EntityModule {
public:
    virtual ContextMenuGender GetGender() const = 0;
    virtual bool IsBaby() const = 0;
};

class IContextMenuImageProvider : public virtual world::EntityModule {
public:
    virtual std::string ImageName() const = 0;
    virtual void ImageName(std::string name) = 0;
};

// What the menu reads of the park camera (ContextMenuCamera); without one the zoom counts as 1.
class IContextMenuCamera {
public:
    virtual ~IContextMenuCamera() = default;
    virtual bool Tweening() const = 0;
    virtual float TargetZoom() const = 0;
    // Normalised, 0.01 to 1.
    virtual float Zoom() const = 0;
    // Degrees about the vertical axis.
    virtual float Yaw() const = 0;
};

// An animal's level record as its menu header shows it (the animal records come later).
class IContextMenuAnimalLevel : public virtual world::EntityModule {
public:
    virtual std::int32_t Level() const = 0;
    virtual bool Shiny() const = 0;
    // The animal template's native park types, in its order.
    virtual std::vector<park::ParkType> NativeParks() const = 0;
};

// The advisor character's module: its menu strikes a pose like an animal's.
class IContextMenuAdvisor : public virtual world::EntityModule {};

// An event decoration's module: removing one asks with the event texts while its event runs.
class IContextMenuEventDecoration : public virtual world::EntityModule {
public:
    // True while an active event with the decoration template's event id ends later than now.
    virtual bool EventRunning() const = 0;
};

// The pet mode's role: while it runs, closing an animal's menu keeps the camera's zoom.
class IPetInputMode {
public:
    virtual ~IPetInputMode() = default;
};

} // namespace mirelon::ui
