#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/startup/ConfigKeys.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/PopupFields.h"
#include "ui/widgets/Displays.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Animator;
class Button;
class Image;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform
namespace mirelon::server {
class ISoundManager;
}

namespace mirelon::ui {

class PopupManager;
class BaseNotification;

// One button of a popup as placed on a widget: it acts on its first click only, so a second tap
// before the popup has gone does nothing.
class NotificationButtonBinding {
public:
    explicit NotificationButtonBinding(kernel::NotificationButton info) : _info(std::move(info)) {}

    void Register(platform::Button& button);
    void Deregister();
    void OnClickHandler();
    void ResetClicked() { _clicked = false; }
    bool Clicked() const { return _clicked; }

    BaseNotification* Notification = nullptr;

private:
    void OnceOnly();

    kernel::NotificationButton _info;
    platform::SceneRef<platform::Button> _button;
    int _listener = 0;
    bool _clicked = false;
};

// Base of every popup view: fills the standard parts from the data, opens and closes through the
// animator's "Open" and "Close" triggers, and hands itself back to the popup manager once closed.
class BaseNotification : public ViewModelBehavior, public kernel::INotification {
public:
    PopupManager* Manager = nullptr;

    // Throws std::invalid_argument for data this view cannot show (see MissingRequirement).
    virtual void SetData(std::shared_ptr<kernel::INotificationData> data);
    const std::shared_ptr<kernel::INotificationData>& GetData() const { return _data; }
    // What the data lacks for this view, or none. The popup manager refuses such a request.
    virtual std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const;
    virtual void Open();
    // Nothing unless open.
    void Close() override;
    void AddButtons(const std::vector<kernel::NotificationButton>& buttons);
    void RefreshButtons(const std::vector<kernel::NotificationButton>& buttons);
    void HideButtons();
    void ShowButtons();
    void TriggerParticles();
    void OnCloseAnimFinished();
    bool IsOpen() const { return _isOpen; }
    // The data as the base reads it; none while the view holds no data.
    const std::optional<PopupFields>& Fields() const { return _fields; }
    const std::vector<std::unique_ptr<NotificationButtonBinding>>& Buttons() const {
        return _additionalNotificationBtns;
    }

    std::string _btnPrefab; // template of one button
    platform::SceneObject* _buttonsContainer = nullptr;
    platform::TextLabel* _titel = nullptr;
    platform::TextLabel* _description = nullptr;
    platform::Image* _image = nullptr;
    platform::Button* _closeButton = nullptr;
    std::vector<platform::TextLabel*> _additionalTexts;
    std::vector<platform::Image*> _additionalImages;
    std::vector<platform::SceneObject*> _particleEffects;
    float _closeAnimLength = 0.0f; // the close clip's length; 0: no clip
    platform::SceneObject* _container = nullptr;

    template <class V> void Visit(V& v) {
        v("_btnPrefab", _btnPrefab);
        v("_buttonsContainer", _buttonsContainer);
        v("_titel", _titel);
        v("_description", _description);
        v("_image", _image);
        v("_closeButton", _closeButton);
        v("_additionalTexts", _additionalTexts);
        v("_additionalImages", _additionalImages);
        v("_particleEffects", _particleEffects);
        v("_closeAnimLength", _closeAnimLength);
        v("_container", _container);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    virtual void ProcessData(const PopupFields& fields);
    virtual void InternalClose();
    platform::SceneObject* AddButton(const kernel::NotificationButton& buttonInfo);
    void RemoveButtons();
    void CleanUp();
    void SetOpen(bool open);
    // CloseCurrentPopupMessage: closes and forgets the data.
    virtual void OnCloseMessage();

    std::vector<std::unique_ptr<NotificationButtonBinding>> _additionalNotificationBtns;
    // Only the buttons made from the data go again: the container may hold designed children that
    // fields of the view point at.
    std::vector<platform::SceneRef<platform::SceneObject>> _createdButtons;
    bool _isOpen = false;
    std::size_t _particleIndex = 0;
    std::shared_ptr<kernel::INotificationData> _data;
    std::optional<PopupFields> _fields;
    std::function<void(kernel::INotification&)> _onClose;
    bool _playCloseSound = false;
    float _closeAnimDelay = 0.0f;
    server::ISoundManager* _soundManager = nullptr;

private:
    platform::Routine CloseRoutine(platform::SceneRef<BaseNotification> view);
    platform::SceneRef<platform::Animator> _animator;
};

// Shows a price on a popup's price display: hidden without one; a price the player receives keeps
// the display's own colours, whatever an earlier popup on the reused view showed.
class PopupPriceSlot {
public:
    void Show(PriceDisplay* display, const server::IBasePrice* price);

private:
    std::optional<bool> _templateDontChangeColor;
};

// The ready-made view of the standard data: an extra-data container, a price and a second price,
// a discount banner, an optional check box and a close button that the data may hide.
class StandardNotification : public BaseNotification {
public:
    platform::SceneObject* _containerAddittionalData = nullptr;
    PriceDisplay* _priceDisplay = nullptr;
    PriceDisplay* _priceDisplayAdditional = nullptr;
    platform::Image* _discountBanner = nullptr;
    platform::Toggle* Toggle = nullptr;
    platform::TextLabel* _toggleText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_containerAddittionalData", _containerAddittionalData);
        v("_priceDisplay", _priceDisplay);
        v("_priceDisplayAdditional", _priceDisplayAdditional);
        v("_discountBanner", _discountBanner);
        v("Toggle", Toggle);
        v("_toggleText", _toggleText);
    }

protected:
    void ProcessData(const PopupFields& fields) override;

private:
    PopupPriceSlot _price;
    PopupPriceSlot _additionalPrice;
};

// Standard popups that differ only by their template: the server's maintenance notice and the
// cashback event's payout.
class MaintenanceNotification : public StandardNotification {};
class CashbackRewardNotification : public StandardNotification {};

// A standard popup for big images: the outline frames product images only.
class BigImageStandardNotification : public StandardNotification {
public:
    platform::Image* _productImageOutline = nullptr;

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_productImageOutline", _productImageOutline);
    }

protected:
    void ProcessData(const PopupFields& fields) override;
};

// The error popup: drawn above everything, immune to the overlay and to CloseCurrentPopupMessage
// (only its buttons close it); it shows the hash the server gave the error report and then offers
// the bug report form. Closing it puts the overlay's sorting back.
class ErrorNotification : public StandardNotification, public kernel::IErrorHashReceiver {
public:
    static constexpr std::int32_t SortingOrder = 101;
    // Settings of the deployment: the support page's https address and the game's id there.
    static constexpr const char* SupportPageSetting = kernel::configkeys::SupportPage;
    static constexpr const char* SupportGameSetting = kernel::configkeys::SupportGame;

    ~ErrorNotification() override;
    void Open() override;
    void Close() override;
    void AddErrorHash(const std::string& hash) override;
    void ReporterGone() override { _errorLogger = nullptr; }
    // Opens the support page's bug report form through the scene root's link rules.
    void OpenBugReport();
    // Empties the popup queue and reloads the game with de-initialisation.
    void RestartGame();
    const std::string& Hash() const { return _hash; }

    std::string _hash;

protected:
    void OnAwake() override;
    void ProcessData(const PopupFields& fields) override;
    void OnCloseMessage() override {}

private:
    void Unregister();
    kernel::ErrorLogger* _errorLogger = nullptr; // the reporter this popup awaits a hash from
};

} // namespace mirelon::ui
