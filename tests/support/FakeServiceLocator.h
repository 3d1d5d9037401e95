#pragma once

#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"

#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

namespace mirelon::testing {

// A service locator for tests: holds borrowed instances by type and is installed as the
// process-wide locator while alive.
class FakeServiceLocator final : public kernel::IServiceLocator {
public:
    FakeServiceLocator() {
        kernel::ServiceLocator::ResetForTests();
        kernel::ServiceLocator::SetInstance(this);
    }
    ~FakeServiceLocator() override { kernel::ServiceLocator::ResetForTests(); }
    FakeServiceLocator(const FakeServiceLocator&) = delete;
    FakeServiceLocator& operator=(const FakeServiceLocator&) = delete;

    template <class T> void Provide(T* instance) { RegisterInstanceOf(typeid(T), std::nullopt, instance); }

    bool HasEntry(std::type_index service, const kernel::ServiceKey& key) const override {
        return _entries.count({service, key.value_or("")}) > 0;
    }
    void* GetInstance(std::type_index service, const kernel::ServiceKey& key) override {
        const auto it = _entries.find({service, key.value_or("")});
        return it != _entries.end() ? it->second : nullptr;
    }
    void RegisterInstanceOf(std::type_index service, const kernel::ServiceKey& key,
                            void* implementation) override {
        _entries[{service, key.value_or("")}] = implementation;
    }

private:
    std::map<std::pair<std::type_index, std::string>, void*> _entries;
};

// Answers from whichever locator is installed process-wide when asked, so that a late
// dependency built before a test's locator still finds what the test provides later.
class CurrentLocator final : public kernel::IServiceLocator {
public:
    bool HasEntry(std::type_index service, const kernel::ServiceKey& key) const override {
        auto* current = kernel::ServiceLocator::Instance();
        return current != nullptr && current->HasEntry(service, key);
    }
    void* GetInstance(std::type_index service, const kernel::ServiceKey& key) override {
        auto* current = kernel::ServiceLocator::Instance();
        return current != nullptr ? current->GetInstance(service, key) : nullptr;
    }
    void RegisterInstanceOf(std::type_index service, const kernel::ServiceKey& key,
                            void* implementation) override {
        if (auto* current = kernel::ServiceLocator::Instance()) {
            current->RegisterInstanceOf(service, key, implementation);
        }
    }
};

} // namespace mirelon::testing
