/*
 * Holds one purchasable rectangle of park cells together with its price, level and unlock flags.
 * Code that works through IParkExtension can read the record but change only the currency text and
 * the unlocked-by-action flag, while the concrete record is filled through Visit or its own
 * setters. Area is worked out from the accessors on each call, so it follows a later change of the
 * rectangle without an update step.
 */
#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "server/wallet/Currency.h"
#include "world/grid/Rectangle2D.h"

#include <cstdint>
#include <string>

namespace mirelon::park {

// A purchasable area of a park.
class IParkExtension {
public:
    virtual ~IParkExtension() = default;
    virtual const kernel::MongoId& id() const = 0;
    virtual std::int32_t Price() const = 0;
    virtual const std::string& Currency() const = 0;
    virtual void Currency(std::string value) = 0;
    virtual std::int32_t Level() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual std::int32_t CellX() const = 0;
    virtual std::int32_t CellY() const = 0;
    virtual bool UnlockedByAction() const = 0;
    virtual void UnlockedByAction(bool value) = 0;

    // "default" (in any letter case) is the soft currency; every other text is premium.
    server::Currency PriceCurrency() const;
    // The cells x in [CellX, CellX + Width) and y in [CellY, CellY + Height).
    world::Rectangle2D Area() const { return {CellX(), CellY(), Width(), Height()}; }
};

// One extension of a park template as the server sends it.
class VOParkExtension : public IParkExtension {
public:
    // Passes each field as a modifiable reference beside its server key, so a visitor can fill the
    // record in place. A key that differs from the server's spelling would no longer meet its
    // field.
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("price", _price);
        v("currency", _currency);
        v("level", _level);
        v("width", _width);
        v("height", _height);
        v("cell_x", _cellX);
        v("cell_y", _cellY);
        v("initially_unlocked", _initiallyUnlocked);
        v("unlocked_by_action", _unlockedByAction);
    }

    const kernel::MongoId& id() const override { return _id; }
    void id(kernel::MongoId value) { _id = std::move(value); }
    std::int32_t Price() const override { return _price; }
    void Price(std::int32_t value) { _price = value; }
    const std::string& Currency() const override { return _currency; }
    void Currency(std::string value) override { _currency = std::move(value); }
    std::int32_t Level() const override { return _level; }
    void Level(std::int32_t value) { _level = value; }
    std::int32_t Width() const override { return _width; }
    std::int32_t Height() const override { return _height; }
    std::int32_t CellX() const override { return _cellX; }
    std::int32_t CellY() const override { return _cellY; }
    // Position and size change together here, as the class has no separate setters for them.
    // Place(10, 4, 3, 2) makes Area cover x 10 to 12 and y 4 to 5.
    void Place(std::int32_t cellX, std::int32_t cellY, std::int32_t width, std::int32_t height) {
        _cellX = cellX;
        _cellY = cellY;
        _width = width;
        _height = height;
    }
    bool InitiallyUnlocked() const { return _initiallyUnlocked; }
    void InitiallyUnlocked(bool value) { _initiallyUnlocked = value; }
    bool UnlockedByAction() const override { return _unlockedByAction; }
    void UnlockedByAction(bool value) override { _unlockedByAction = value; }

private:
    kernel::MongoId _id;
    std::int32_t _price = 0;
    // An extension whose currency is never set counts as priced in soft currency.
    std::string _currency = "default";
    std::int32_t _level = 0;
    // With zero width and height a fresh record covers no cell.
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::int32_t _cellX = 0;
    std::int32_t _cellY = 0;
    bool _initiallyUnlocked = false;
    bool _unlockedByAction = false;
};

} // namespace mirelon::park
