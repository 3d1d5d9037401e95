/*
 * Init subscribes to GuildLeftMessage when there is a bus, and each message reaches the virtual
 * OnGuildLeft, which here closes the window through OnCloseClicked.
 */
#include "social/guild/GuildBaseWindow.h"

#include "kernel/services/IMessageBus.h"
#include "social/guild/GuildMessages.h"

namespace mirelon::social {

void GuildBaseWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<GuildLeftMessage>(
            [this](const GuildLeftMessage& message) { OnGuildLeft(message); }));
    }
}

void GuildBaseWindow::OnGuildLeft(const GuildLeftMessage&) {
    OnCloseClicked();
}

} // namespace mirelon::social
