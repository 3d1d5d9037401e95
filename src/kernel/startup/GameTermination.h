#pragma once

#include "kernel/messages/TerminateGameMessage.h"

#include <string>

namespace mirelon::kernel {

class ILoca;

// What a TerminateGameMessage ends in.
enum class TerminationAction {
    ErrorPopup,        // the error popup with one button
    MaintenanceNotice, // no way out but restarting the app
    UnavailableNotice, // the error popup without a button of its own
    Reload,            // a reload with de-initialisation at the end of the frame, no popup
};

enum class TerminationButton { ReloadWithDeinit, ReloadWithoutDeinit, OpenSupportLink };

struct TerminationOutcome {
    TerminationAction Action = TerminationAction::ErrorPopup;
    std::string Title;
    std::string Text;
    std::string ButtonLabel;
    TerminationButton Button = TerminationButton::ReloadWithDeinit;
};

struct TerminationContext {
    const ILoca* Loca = nullptr; // without one every text is missing
    bool DevelopmentBuild = false;
    std::string SupportId;
};

// Decides the outcome by the error type and the server error code.
TerminationOutcome DecideTermination(const TerminateGameMessage& message, const TerminationContext& context);

} // namespace mirelon::kernel
