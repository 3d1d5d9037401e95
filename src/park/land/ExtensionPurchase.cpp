/*
 * Turns an extension into a price and a paid command, and opens it in the extension manager once
 * that command succeeds. The shorter ConfirmBuyExtension works out the list price and hands over
 * to the longer one, which callers with a discounted price use directly.
 */
#include "park/land/ExtensionPurchase.h"

#include "kernel/services/Logger.h"
#include "park/land/BuyExtensionCommand.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"

#include <memory>

namespace mirelon::park {

// A real record is copied whole; another implementation yields just the values read through the
// interface, and the rest keep the record's defaults.
VOParkExtension CopyExtension(const park::IParkExtension& extension) {
    if (const auto* record = dynamic_cast<const VOParkExtension*>(&extension)) {
        return *record;
    }
    VOParkExtension copy;
    copy.id(extension.id());
    copy.Price(extension.Price());
    copy.Currency(extension.Currency());
    copy.Level(extension.Level());
    copy.Place(extension.CellX(), extension.CellY(), extension.Width(), extension.Height());
    copy.UnlockedByAction(extension.UnlockedByAction());
    return copy;
}

std::optional<server::VOPrice> CalculateBuyExtensionPrice(const IParkExtension& extension) {
    // Checked before the unsigned cast, which would turn -1 into 4294967295. A price of 0 is
    // valid.
    if (extension.Price() < 0) {
        return std::nullopt;
    }
    return server::VOPrice(static_cast<std::uint32_t>(extension.Price()), extension.PriceCurrency());
}

bool ConfirmBuyExtension(IExtensionManager& extensions, const IParkExtension& extension) {
    const std::optional<server::VOPrice> price = CalculateBuyExtensionPrice(extension);
    if (!price) {
        kernel::Logger::Log("[Extension] " + extension.id().ToString() + " has the price " +
                                std::to_string(extension.Price()) + ", which cannot be paid",
                            kernel::LogLevel::Warning);
        return false;
    }
    return ConfirmBuyExtension(extensions, extension, *price);
}

bool ConfirmBuyExtension(IExtensionManager& extensions, const IParkExtension& extension,
                         const server::VOPrice& price) {
    if (extension.id().IsNull()) {
        kernel::Logger::Log("[Extension] an extension without an id cannot be bought",
                            kernel::LogLevel::Warning);
        return false;
    }
    const std::string& id = extension.id().ToString();
    if (extensions.HasUserExtension(id)) {
        kernel::Logger::Log("[Extension] " + id + " is already owned", kernel::LogLevel::Warning);
        return false;
    }
    auto command = std::make_shared<BuyExtensionCommand>(extension, price);
    // Payment has to succeed before ExtendPark, since that call changes the record and announces
    // the extension without looking at money.
    if (!command->Execute().Ok()) {
        return false;
    }
    extensions.ExtendPark(id);
    return true;
}

} // namespace mirelon::park
