#pragma once

#include "kernel/services/IInitializable.h"
#include "park/instances/IParkManager.h"

#include <memory>
#include <vector>

namespace mirelon::testing {

// A park manager that loads nothing, for instances whose park does not matter to a test. Made and
// destroyed out of line, so that its users need not compile the park template.
class IdleParkManager : public park::IParkManager, public kernel::IInitializable {
public:
    IdleParkManager();
    ~IdleParkManager() override;

    const std::vector<park::VOParkTemplate>& ParkTemplates() const override { return _templates; }
    const std::shared_ptr<park::VOPark>& ParkData() const override { return _park; }
    const std::shared_ptr<world::GameEntity>& AdvisorEntity() const override { return _advisor; }
    void AdvisorEntity(std::shared_ptr<world::GameEntity> advisor) override { _advisor = std::move(advisor); }
    const park::VOParkTemplate* Template() const override { return nullptr; }
    void Initialize(Callback) override {}
    void GetAllParkData(Callback) override {}
    void Load(Callback callback, FailureCallback) override {
        if (callback) {
            callback();
        }
    }
    void RefreshPark() override {}
    bool PrototypesComplete() const override { return false; }
    kernel::IInitializable& Initialization() override { return *this; }

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }
    bool IsInitialized() const override { return false; }
    void Initialize() override {}
    void InitPhase(kernel::InitPriority) override {}
    void DeInitialize() override {}

private:
    std::vector<park::VOParkTemplate> _templates;
    std::shared_ptr<park::VOPark> _park;
    std::shared_ptr<world::GameEntity> _advisor;
};

} // namespace mirelon::testing
