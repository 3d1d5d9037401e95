#pragma once

#include "ui/windows/BaseWindow.h"

namespace mirelon::social {

class GuildLeftMessage;

// Base of every guild window: it closes when the player is no longer in the guild.
class GuildBaseWindow : public ui::BaseWindow {
public:
    virtual void OnGuildLeft(const GuildLeftMessage& message);

protected:
    void Init() override;
};

} // namespace mirelon::social
