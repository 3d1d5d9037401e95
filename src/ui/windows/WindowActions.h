#pragma once

#include "kernel/messages/BaseWindowAction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace mirelon::ui {

using kernel::BaseWindowAction;

// The parameter of a request sent as text by a layer below the UI; the window reads the text.
class TextWindowAction : public BaseWindowAction {
public:
    explicit TextWindowAction(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

// The window actions whose carried types exist; the others come with their subsystems.
class BankWindowAction : public BaseWindowAction {
public:
    std::int64_t NeededAmount = 0;
};

class ProductCollectionWindowAction : public BaseWindowAction {};

class ExtendPremiumAccountWindowAction : public BaseWindowAction {
public:
    std::function<void()> OnExtendPremiumAccountWindowClosed;
};

class SettingsMenuWindowAction : public BaseWindowAction {
public:
    enum class SettingsMenuActionType : std::int32_t { Profile = 0 };
    SettingsMenuActionType SettingsActionType = SettingsMenuActionType::Profile;
};

} // namespace mirelon::ui
