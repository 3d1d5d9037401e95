#pragma once

#include "kernel/services/IGameConstants.h"
#include "platform/core/GameDataError.h"

#include <map>
#include <string>
#include <string_view>

namespace mirelon::testing {

// Game constants where every number constant exists and has the same value (100 unless set).
class FakeGameConstants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view) const override { return factor; }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view) const override { return true; }
    bool HasStringConstant(std::string_view) const override { return false; }
    float factor = 100;

private:
    std::string _empty;
};

// Game constants from a table: a key the table lacks does not exist, and reading it fails as the
// real table's does.
class GameConstantsTable : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        const auto found = numbers.find(std::string(key));
        if (found == numbers.end()) {
            throw platform::GameDataError("Game Constant not found " + std::string(key));
        }
        return found->second;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return numbers.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> numbers;

private:
    std::string _empty;
};

} // namespace mirelon::testing
