#pragma once

#include "server/wallet/VOPrice.h"

#include <optional>

namespace mirelon::park {

class IExtensionManager;
class IParkExtension;
class VOParkExtension;

// The extension's price: its amount in the soft currency when its currency is "default", else in
// the premium one. Nullopt for a negative amount, which no purchase can pay.
std::optional<server::VOPrice> CalculateBuyExtensionPrice(const IParkExtension& extension);

// The player has confirmed buying the extension: the paid command checks and pays the price and
// goes out, and only then does the extension open. False, with nothing opened or paid, for an
// extension without an id, one already owned, an unusable price or a payment the wallet refuses.
bool ConfirmBuyExtension(IExtensionManager& extensions, const IParkExtension& extension);
// The same at a given price (an extension discount lowers it).
bool ConfirmBuyExtension(IExtensionManager& extensions, const IParkExtension& extension,
                         const server::VOPrice& price);

// A copy of any extension as its record.
VOParkExtension CopyExtension(const IParkExtension& extension);

} // namespace mirelon::park
