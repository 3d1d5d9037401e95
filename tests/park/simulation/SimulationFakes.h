/*
 * Gives a test hand-set answers about parks and employee contracts, and records the calls made on
 * simulation listeners. Listeners that share one Journal append to it in call order, so a test can
 * compare the whole sequence across them. The journal is held by reference and has to outlive
 * them.
 */
#pragma once

#include "park/instances/IInstanceManager.h"
#include "park/simulation/SimulationSeams.h"
#include "world/seams/ISimulationListener.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::park::testing {

using Journal = std::vector<std::string>;

// Which park is shown and whether a switch runs; the instances themselves are never asked for.
class FakeInstances : public IInstanceManager {
public:
    // A reference has no null to return, so asking for an instance ends in an exception here,
    // while the pointer getters answer null.
    Instance& Own() const override { throw std::logic_error("no instances in this test"); }
    Instance* Friend() const override { return nullptr; }
    Instance& Current() const override { throw std::logic_error("no instances in this test"); }
    bool IsOwn() const override { return own; }
    bool Switching() const override { return switching; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }

    bool own = true;
    bool switching = false;
};

class RecordingListener : public world::ISimulationListener {
public:
    RecordingListener(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}
    void AdvanceSimulation(world::ParkState&) override {
        // Written before the throw, so a listener that breaks still shows in the journal.
        _journal.push_back(_name + ".advance");
        if (throwing) {
            throw std::runtime_error(_name + " broke");
        }
    }
    void UpdateSimulation() override {
        _journal.push_back(_name + ".update");
        if (throwing) {
            throw std::runtime_error(_name + " broke");
        }
    }
    bool throwing = false;

private:
    std::string _name;
    Journal& _journal;
};

class FakeContracts : public IEmployeeContracts {
public:
    explicit FakeContracts(std::function<void(const kernel::MongoId&)> onExpire)
        : _onExpire(std::move(onExpire)) {}
    std::optional<std::vector<EmployeeContract>> OwnParkContracts() const override { return teams; }
    void ExpireEmployeeTeam(const kernel::MongoId& teamId) override { _onExpire(teamId); }

    // Empty until a test sets it, which callers can tell apart from a list with no contracts;
    // ExpireEmployeeTeam itself does not touch it.
    std::optional<std::vector<EmployeeContract>> teams;

private:
    std::function<void(const kernel::MongoId&)> _onExpire;
};

} // namespace mirelon::park::testing
