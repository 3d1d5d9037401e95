#pragma once

#include <string>

namespace corvane::services::core {

// A sprite among the app's built-in resources: the sheet and the sprite's name within it.
class IHasIcon {
public:
    virtual ~IHasIcon() = default;
    virtual std::string SpriteSheetName() const = 0;
    virtual void SetSpriteSheetName(std::string name) = 0;
    virtual std::string IconName() const = 0;
    virtual void SetIconName(std::string name) = 0;
};

class IHasName {
public:
    virtual ~IHasName() = default;
    virtual std::string Name() const = 0;
};

// Equal when both are absent, or both present with equal icon and sheet names.
struct HasIconComparer {
    bool Equals(const IHasIcon* x, const IHasIcon* y) const {
        if (x == nullptr || y == nullptr) {
            return x == y;
        }
        return x->IconName() == y->IconName() && x->SpriteSheetName() == y->SpriteSheetName();
    }
};

} // namespace corvane::services::core
