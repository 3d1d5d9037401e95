#pragma once

#include "world/entities/IGameEntityModule.h"
#include "world/seams/IAgentModule.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::world {

// A stand-in for a module whose area gave the factory no maker; Name is the real module's.
class IPendingModule {
public:
    virtual ~IPendingModule() = default;
    virtual const std::string& Name() const = 0;
};

// Stands in a module mix for a module whose area gave the factory no maker (the lower layers'
// own tests build without those areas), under the real module's name, so each kind keeps its
// exact module order.
// Detail records the arguments that choose the module's behaviour (a path group, a command name).
class PendingModule : public GameEntityModule, public IPendingModule {
public:
    explicit PendingModule(std::string name, std::string detail = {})
        : _name(std::move(name)), _detail(std::move(detail)) {}
    const std::string& Name() const override { return _name; }
    const std::string& Detail() const { return _detail; }

private:
    std::string _name;
    std::string _detail;
};

// A behaviour of a walking entity whose area gave the factory no maker, named like the real one.
class PendingBehaviour : public IAgentBehaviour {
public:
    explicit PendingBehaviour(std::string name, std::string detail = {})
        : _name(std::move(name)), _detail(std::move(detail)) {}
    const std::string& Name() const { return _name; }
    const std::string& Detail() const { return _detail; }

private:
    std::string _name;
    std::string _detail;
};

// The job queue of a walking entity for which the factory got no agent module: the behaviours in the
// order they were given.
class PendingAgentModule : public GameEntityModule, public IAgentModule, public IPendingModule {
public:
    const std::string& Name() const override {
        static const std::string name = "AgentModule";
        return name;
    }
    explicit PendingAgentModule(std::vector<std::unique_ptr<IAgentBehaviour>> behaviours)
        : _behaviours(std::move(behaviours)) {}
    std::vector<IAgentBehaviour*> Behaviours() const override {
        std::vector<IAgentBehaviour*> result;
        result.reserve(_behaviours.size());
        for (const auto& behaviour : _behaviours) {
            result.push_back(behaviour.get());
        }
        return result;
    }

private:
    std::vector<std::unique_ptr<IAgentBehaviour>> _behaviours;
};

} // namespace mirelon::world
