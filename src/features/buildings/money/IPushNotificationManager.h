#pragma once

namespace mirelon::features {

// The phone's reminders (the guidance area implements it): on every pause everything is cancelled
// and the list rebuilt from the game's state and the server's templates, on every resume cancelled
// again.
class IPushNotificationManager {
public:
    virtual ~IPushNotificationManager() = default;
    virtual void SendNotificationAuth() = 0;
    // Cancels every displayed and every scheduled notification of the app.
    virtual void ClearNotifications() = 0;
};

} // namespace mirelon::features
