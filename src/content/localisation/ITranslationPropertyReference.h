#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::content {

// Token name (without the "$" signs) → value, in insertion order.
using TokenDictionary = std::vector<std::pair<std::string, std::string>>;

// A text waiting to be stored into a property of some object once the text table is complete.
class ITranslationPropertyReference {
public:
    virtual ~ITranslationPropertyReference() = default;
    virtual const std::string& getKey() const = 0;
    virtual const std::optional<TokenDictionary>& getTokens() const = 0;
    // False once the target is gone; such a reference is dropped without an assignment.
    virtual bool IsAlive() const = 0;
    virtual void translateProperty(const std::string& translation) = 0;
};

// Holds its target weakly: a window closed while the table loads is not kept alive by the queue
// and receives nothing.
template <class T> class TranslationPropertyReference : public ITranslationPropertyReference {
public:
    using Setter = std::function<void(T&, const std::string&)>;

    TranslationPropertyReference(std::weak_ptr<T> target, Setter property, std::string key,
                                 std::optional<TokenDictionary> tokens)
        : _outObj(std::move(target)), _prop(std::move(property)), _key(std::move(key)),
          _tokens(std::move(tokens)) {}

    const std::string& getKey() const override { return _key; }
    const std::optional<TokenDictionary>& getTokens() const override { return _tokens; }
    bool IsAlive() const override { return !_outObj.expired(); }
    void translateProperty(const std::string& translation) override {
        if (auto target = _outObj.lock()) {
            _prop(*target, translation);
        }
    }

private:
    std::weak_ptr<T> _outObj;
    Setter _prop;
    std::string _key;
    std::optional<TokenDictionary> _tokens;
};

} // namespace mirelon::content
