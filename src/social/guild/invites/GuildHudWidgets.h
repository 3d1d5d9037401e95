/*
 * Declares the widgets a player sees in a park visited on guild business, and the shared way home
 * they hold. The two HUD classes each own a GuildVisitReturn by value and report its state through
 * Returning(). Every widget exposes its scene fields through a Visit template, which hands a
 * visitor each field's name together with the field itself. The panel class at the end keeps an
 * invite and an info panel flag of its own and holds no return.
 */
#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "social/guild/GuildInviteRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
// These types appear below only as pointers, references or parameters, so a forward declaration is
// enough. VOGuildInvite is different: it is stored inside std::optional, which needs the full type
// from GuildInviteRecords.h.
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class ParkSwitchedMessage;
} // namespace mirelon::park
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

class IGuildManager;

// The way home from a guild visit: ignored while the loading screen shows, while a park switch
// runs or while one return is under way; else the loading screen, half a second, then the switch.
class GuildVisitReturn {
public:
    static constexpr float DelaySeconds = 0.5f;

    // Whether the return was started.
    bool Start(ui::ViewModelBehavior& owner, kernel::IServiceLocator* locator, kernel::IMessageBus* bus);
    // Both HUDs pass this on as Returning(), so a caller can ask the widget without reaching into
    // the helper.
    bool Running() const { return _running; }

private:
    // The routine gets copies of the pointers, not of the objects behind them. Locator and bus
    // must therefore live for as long as the routine uses them, and so must this object, whose
    // members it can reach.
    platform::Routine Run(kernel::IServiceLocator* locator, kernel::IMessageBus* bus);

    bool _running = false;
    platform::RoutineHandle _delayCoroutine;
    // The initialiser runs for each constructed object, so each one gets an int of its own with
    // its own address. A copied GuildVisitReturn would share the int of its source.
    std::shared_ptr<int> _sender = std::make_shared<int>(0);
};

// The HUD in an applicant's park: the park's facts and the application, with accept and decline,
// each then taking the visitor home.
class HUDWidgetApplicant : public ui::ViewModelBehavior {
public:
    // Null when no application is set. The pointer leads into _invite itself, so it must not be
    // kept across a call that replaces or clears the invite.
    const VOGuildInvite* Invite() const { return _invite ? &*_invite : nullptr; }
    void Invite(std::optional<VOGuildInvite> invite);
    void Refresh();
    void OnInfoClicked();
    void OnCloseInfo();
    void AcceptInvite();
    void DeclineInvite();
    void OnExitParkClick();
    void Leave();
    bool Returning() const { return _return.Running(); }

    // The widget does not own the components it points to. Each pointer starts as null and can be
    // filled from outside through Visit.
    platform::TextLabel* _parkTitleText = nullptr;
    platform::TextLabel* _visitors = nullptr;
    platform::TextLabel* _extensionCount = nullptr;
    platform::TextLabel* _animals = nullptr;
    platform::TextLabel* _highestAnimalLevel = nullptr;
    platform::TextLabel* _babiesCount = nullptr;
    platform::TextLabel* _zooLevel = nullptr;
    platform::TextLabel* _userLevel = nullptr;
    platform::TextLabel* _messageField = nullptr;
    platform::SceneObject* _infoBase = nullptr;
    platform::Button* _infoButton = nullptr;
    platform::Button* _closeInfoButton = nullptr;
    platform::Button* _acceptButton = nullptr;
    platform::Button* _declineButton = nullptr;
    platform::Button* _exitButton = nullptr;

    // Fields are passed by reference, so a visitor can write them as well as read them. The string
    // is a separate literal: renaming a member does not change the name a visitor sees, and a new
    // field stays unknown to visitors until it gets a line here.
    template <class V> void Visit(V& v) {
        v("_parkTitleText", _parkTitleText);
        v("_visitors", _visitors);
        v("_extensionCount", _extensionCount);
        v("_animals", _animals);
        v("_highestAnimalLevel", _highestAnimalLevel);
        v("_babiesCount", _babiesCount);
        v("_zooLevel", _zooLevel);
        v("_userLevel", _userLevel);
        v("_messageField", _messageField);
        v("_infoBase", _infoBase);
        v("_infoButton", _infoButton);
        v("_closeInfoButton", _closeInfoButton);
        v("_acceptButton", _acceptButton);
        v("_declineButton", _declineButton);
        v("_exitButton", _exitButton);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;

private:
    void OnParkSwitched(const park::ParkSwitchedMessage& message);
    void Answer(bool accept);

    // An empty optional means there is no application, which Invite() reports as null.
    std::optional<VOGuildInvite> _invite;
    GuildVisitReturn _return;
    park::IInstanceManager* _instanceManager = nullptr;
    IGuildManager* _guildManager = nullptr;
    // Built from this, so the sender belongs to this widget's address and not to a copy of it.
    kernel::MessageSender _sender{this};
};

// The HUD in a fellow member's park: the member's name and the way home.
class HUDWidgetGuildMember : public ui::ViewModelBehavior {
public:
    void OnParkSwitched(const park::ParkSwitchedMessage& message);
    void OnExitParkClick();
    bool Returning() const { return _return.Running(); }

    platform::TextLabel* _parkTitleText = nullptr;
    platform::Button* _exitButton = nullptr;

    // Same contract as in the applicant HUD: name and field by reference.
    template <class V> void Visit(V& v) {
        v("_parkTitleText", _parkTitleText);
        v("_exitButton", _exitButton);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;

private:
    GuildVisitReturn _return;
    IGuildManager* _guildManager = nullptr;
};

// A park panel for an applicant's park with a sliding info panel. The applicant HUD serves those
// parks; this panel only keeps its state clean each time it comes up.
class ApplicantParkUi : public ui::ViewModelBehavior {
public:
    // Unlike the applicant HUD this returns the optional itself, so callers test has_value()
    // instead of comparing with null.
    const std::optional<VOGuildInvite>& Invite() const { return _invite; }
    bool InfoPanelUp() const { return _infoPanelUp; }

    platform::SceneObject* _foreignParkGroup = nullptr;
    platform::SceneObject* _ownParkGroup = nullptr;
    std::vector<platform::Button*> _closeButtons;
    platform::SceneObject* _infoPanel = nullptr;
    // This and _slideTime are plain numbers that go through Visit too. Their defaults, 0 and 1,
    // stand unless something writes them.
    float _infoPanelHeightOffset = 0.0f;
    platform::SceneObject* _infoPanelArrow = nullptr;
    float _slideTime = 1.0f;
    platform::TextLabel* _applicantName = nullptr;
    platform::TextLabel* _message = nullptr;
    platform::TextLabel* _extensionCount = nullptr;
    platform::TextLabel* _animals = nullptr;
    platform::TextLabel* _highestAnimalLevel = nullptr;
    platform::TextLabel* _babies = nullptr;
    platform::TextLabel* _parkLevel = nullptr;
    platform::TextLabel* _playerLevel = nullptr;
    platform::TextLabel* _visitors = nullptr;

    // A visitor for this panel must accept more types than the HUDs need: besides label and object
    // pointers also floats and the whole vector of close buttons, which goes by under a single
    // name.
    template <class V> void Visit(V& v) {
        v("_foreignParkGroup", _foreignParkGroup);
        v("_ownParkGroup", _ownParkGroup);
        v("_closeButtons", _closeButtons);
        v("_infoPanel", _infoPanel);
        v("_infoPanelHeightOffset", _infoPanelHeightOffset);
        v("_infoPanelArrow", _infoPanelArrow);
        v("_slideTime", _slideTime);
        v("_applicantName", _applicantName);
        v("_message", _message);
        v("_extensionCount", _extensionCount);
        v("_animals", _animals);
        v("_highestAnimalLevel", _highestAnimalLevel);
        v("_babies", _babies);
        v("_parkLevel", _parkLevel);
        v("_playerLevel", _playerLevel);
        v("_visitors", _visitors);
    }

protected:
    void Init() override;

private:
    std::optional<VOGuildInvite> _invite;
    // Has no public setter; outside code can only read it through InfoPanelUp().
    bool _infoPanelUp = false;
};

void RegisterGuildHudViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
