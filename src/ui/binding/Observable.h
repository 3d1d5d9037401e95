#pragma once

#include "platform/core/Event.h"

#include <any>
#include <utility>

namespace mirelon::ui {

// A value of unknown type that announces its changes.
class IObservable {
public:
    virtual ~IObservable() = default;
    virtual std::any GetValue() const = 0;
    // An empty value sets the type's empty value; a value of another type throws std::bad_any_cast.
    virtual void SetValue(const std::any& value) = 0;
    virtual platform::Event<>& ValueChanged() = 0;
};

// Holds a value and raises ValueChanged on every set, the same value included. A set made from
// inside a ValueChanged listener is ignored, so a listener cannot start an endless echo.
template <class T> class Observable : public IObservable {
public:
    explicit Observable(T initialValue = T{}) : _value(std::move(initialValue)) {}

    const T& Value() const { return _value; }
    void Value(T value) {
        if (_isSetting) {
            return;
        }
        _value = std::move(value);
        // Cleared on the way out even when a listener throws: otherwise the value would ignore
        // every later set.
        Setting guard(_isSetting);
        _valueChanged.Raise();
    }
    operator const T&() const { return _value; }

    std::any GetValue() const override { return _value; }
    void SetValue(const std::any& value) override {
        Value(value.has_value() ? std::any_cast<T>(value) : T{});
    }
    platform::Event<>& ValueChanged() override { return _valueChanged; }

private:
    class Setting {
    public:
        explicit Setting(bool& flag) : _flag(flag) { _flag = true; }
        ~Setting() { _flag = false; }
        Setting(const Setting&) = delete;
        Setting& operator=(const Setting&) = delete;

    private:
        bool& _flag;
    };

    T _value;
    bool _isSetting = false;
    platform::Event<> _valueChanged;
};

} // namespace mirelon::ui
