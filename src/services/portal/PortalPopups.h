#pragma once

#include "platform/core/Event.h"
#include "ui/settings/PortalAccountViews.h"

#include <functional>
#include <map>
#include <string>

namespace mirelon::services::portal {

// The portal's texts in one language (login and register popups, result popups, portal view),
// by name ("LoginTitle", "PortalViewConnectedDescription", ...): the maker package's own texts,
// not the game's text table, so they exist before the game's texts are loaded.
class PortalTexts {
public:
    PortalTexts() = default;
    explicit PortalTexts(std::map<std::string, std::string> texts) : _texts(std::move(texts)) {}
    // The entry of `language` (two letters, any case) in a JSON object of entries by code, else
    // its "EN" entry; a malformed asset gives no texts (each text then reads as its name).
    static PortalTexts FromJson(const std::string& json, const std::string& language);
    std::string Get(const std::string& name) const;

private:
    std::map<std::string, std::string> _texts;
};

struct PortalBasePopupData {
    std::string Title;
    std::string Description;
    std::function<void()> OnClick; // absent: no OK button
    std::function<void()> OnClose; // absent: no close button
};

struct PortalLoginPopupData {
    PortalTexts Language;
    std::function<void(const std::string& username, const std::string& password)> OnClickLogin;
    std::function<void()> OnClickRegister;
    std::function<void()> OnClickPassword;
    std::function<void()> OnClickClose;
};

struct PortalRegisterPopupData {
    PortalTexts Language;
    std::function<void(const std::string& username, const std::string& password, const std::string& email)>
        OnClickRegister;
    std::function<void()> OnClickAgb;
    std::function<void()> OnClickData;
    std::function<void()> OnClickClose;
};

using PortalViewData = ui::PortalViewData;

// Where the portal's popups appear: one canvas at a time, outside the game's popup queue.
class IPortalPopups {
public:
    virtual ~IPortalPopups() = default;
    virtual void ShowBase(PortalBasePopupData data) = 0;
    virtual void ShowLogin(PortalLoginPopupData data) = 0;
    virtual void ShowRegister(PortalRegisterPopupData data) = 0;
    // Removes the current canvas, if any.
    virtual void Close() = 0;
};

// The portal view of the settings window, as the service fills it.
class IPortalView {
public:
    virtual ~IPortalView() = default;
    virtual void SetViewData(const PortalViewData& data) = 0;

    // Raised by every portal view when it wakes and when it goes; the portal service fills them.
    static platform::Event<IPortalView&>& Woke();
    static platform::Event<IPortalView&>& Gone();
};

} // namespace mirelon::services::portal
