#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::testing {

// A popup view as the buttons of its data see it: it counts the closes they ask of it.
class ClosingPopup : public kernel::INotification {
public:
    void Close() override { ++closed; }
    int closed = 0;
};

// One requested popup: its class and its standard data (null for other data).
struct RequestedPopup {
    std::string type;
    std::shared_ptr<kernel::StandardNotificationData> data;

    std::string Button(std::size_t index = 0) const {
        return data->Config.NotificationButtons.at(index).Label;
    }
    // Presses a button as the popup view does, handing it the view.
    void Press(kernel::INotification& view, std::size_t index = 0) const {
        data->Config.NotificationButtons.at(index).OnClick(view);
    }
};

// The popups requested on a bus, in order; the flows ask the player through these.
class PopupRequests {
public:
    explicit PopupRequests(kernel::IMessageBus& bus)
        : _token(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
              _shown.push_back(
                  {m.Type(), std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data())});
          })) {}

    std::size_t size() const { return _shown.size(); }
    bool empty() const { return _shown.empty(); }
    void clear() { _shown.clear(); }
    const RequestedPopup& operator[](std::size_t index) const { return _shown.at(index); }
    const RequestedPopup& back() const { return _shown.back(); }

private:
    std::vector<RequestedPopup> _shown;
    kernel::MessageSubscriptionToken _token;
};

} // namespace mirelon::testing
