// The bulldozer's work per frame on a park of 1,000 decorations spread over a 60 x 60 square: the
// marking drag re-marking the whole square each frame, and the marked group's validity check on
// each step of a move. The counter "frame_pct" is the share of a 60 Hz frame (16.7 ms).
#include "features/decorations/BulldozerInputMode.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SilentEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mirelon;
using world::Cell;

// The square has 3,600 cells, so 1,000 decorations fill a little more than one cell in four.
constexpr int kSide = 60;
constexpr int kDecorations = 1000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Answers every numeric constant with 10000, whatever its name, and reports no string constants.
// GetString returns a reference, so the empty text has to be a member that lives as long as this
// object.
class Constants final : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view) const override { return 10000.0f; }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view) const override { return true; }
    bool HasStringConstant(std::string_view) const override { return false; }

private:
    std::string _empty;
};

// Accepts every price and charges nothing: Pay leaves _balance as it is, so a long run meets the
// same balance in its last iteration as in its first.
class Fuel final : public server::IBalanceProvider {
public:
    const server::Balance& Balance() const override { return _balance; }
    void Balance(server::Balance value) override { _balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice&, std::uint32_t) override {
        return server::PaymentFailure::None;
    }
    std::int64_t Pay(const server::IBasePrice&, std::uint32_t) override { return 0; }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

private:
    server::Balance _balance{0, 0, 0, 0, 0, 10000};
};

// A one-cell object whose own cells are all questionable, so the bulldozer's rule decides.
class Placeable final : public world::GameEntityModule, public world::IPlaceableModule {
public:
    // Replaces whatever the caller had in reasons with the single reason "occupied" and returns
    // all of the object's cells. The owner must have its spatial module by then, since this and
    // the two cell getters below read it without a check.
    std::vector<Cell> GetInvalidCells(std::vector<world::NotPlaceableReason>& reasons) override {
        reasons.assign(1, world::NotPlaceableReason::PlaceOccupied());
        const auto& cells = Owner()->Spatial()->OccupiedCells();
        return {cells.begin(), cells.end()};
    }
    world::CellSet GetOccupiedCells() const override { return Owner()->Spatial()->OccupiedCells(); }
    // Returns the occupied cells that are not in the invalid list. A null list excludes nothing,
    // so all cells come back. The linear search is cheap here because an object covers one cell.
    std::vector<Cell> GetValidCells(const std::vector<Cell>* invalid) const override {
        std::vector<Cell> valid;
        for (const Cell& cell : Owner()->Spatial()->OccupiedCells()) {
            if (invalid == nullptr || std::find(invalid->begin(), invalid->end(), cell) == invalid->end()) {
                valid.push_back(cell);
            }
        }
        return valid;
    }
    bool AnyInvalidCellsAt(Cell, bool) override { return false; }
    void HighlightEntities() override {}
    void PlacementCanceled() override {}
    void PlacementCommit() override {}
    Cell PlacementStartCell() const override { return {}; }
    void SetPlacementStartCell(Cell) override {}
    std::int32_t PlacementStartRotation() const override { return 0; }
    void SetPlacementStartRotation(std::int32_t) override {}
    // Confirms at once, inside the call. The callback must not be empty, since calling an empty
    // std::function throws.
    void UserConfirmPlacement(std::function<void(bool)> confirmed) override { confirmed(true); }
    bool MayStartPlacement() override { return true; }
};

// The park: every decoration with its record, its cell and a visual of two mesh renderers.
struct Park {
    Park() {
        platform::EngineLog::SetEchoToStderr(false);
        templ.Id = "deco_bench";
        // Each record sits behind its own pointer, so its address stays the same however the
        // vector grows. The reservation saves the vector from reallocating.
        records.reserve(kDecorations);
        for (int i = 0; i < kDecorations; ++i) {
            // Spreads the decorations evenly, one every 3.6 cells: i = 1 gives cell 3, i = 2 gives
            // 7 and i = 999 gives 3596, which is column 56 of row 59. The multiplication must come
            // first. Dividing 3600 by 1000 beforehand would give a step of 3 and leave the last
            // rows empty. As the step is larger than 1, no two decorations share a cell.
            const int index = i * kSide * kSide / kDecorations;
            auto entity = world::GameEntity::Create();
            auto render = std::make_shared<world::MeshRenderModule>(bus);
            render->SetLayer(world::SilentEntityManager::LAYER_GAME_OBJECT);
            entity->SetRenderer(render);
            auto spatial = std::make_shared<world::SpatialModule>(entity.get());
            entity->SetSpatial(spatial);
            // The index is cut into column and row: i = 20 gives index 72, which is column 12 of
            // row 1. The cell set covers one cell by one.
            spatial->Init(static_cast<float>(index % kSide), static_cast<float>(index / kSide),
                          world::CellSet(0, 0, 1, 1));
            records.push_back(std::make_unique<park::VODecoration>());
            records.back()->InstanceId = kernel::MongoId("d" + std::to_string(i));
            records.back()->decoration_id = templ.Id;
            entity->AddModule(std::make_shared<park::DecorationDataProvider>(
                templ, *records.back(), park::DecorationDataProvider::Services{&bus}));
            entity->AddModule(std::make_shared<Placeable>());
            // The root object carries the component that links to the entity, and the two
            // renderers sit on children below it. The link is set in both directions, from
            // component to entity here and from entity to component further down. The whole park
            // has 2,000 mesh renderers.
            platform::SceneObject& visual = graph.CreateObject("deco " + std::to_string(i));
            visual.AddComponent<world::GameEntityComponent>().SetGameEntity(entity);
            graph.CreateObject("Trunk", &visual).AddComponent<platform::MeshRenderer>();
            graph.CreateObject("Crown", &visual).AddComponent<platform::MeshRenderer>();
            entity->SetEntityComponent(visual.GetComponent<world::GameEntityComponent>());
            // The entity joins the manager last, when its renderer, spatial module, data provider,
            // placement module and visual are all in place.
            own.AddEntity(entity, false);
        }
    }

    // Builds a started input mode on this park's services. The mode is given pointers to members
    // of the park, so the park must outlive it. Both benchmarks declare the park first, which
    // destroys the mode before it. Every cell counts as unlocked, so locked ground plays no part
    // in the result.
    std::unique_ptr<features::BulldozerInputMode> Mode() {
        features::BulldozerServices services;
        services.Bus = &bus;
        services.Entities = &own;
        services.Balance = &fuel;
        services.Constants = &constants;
        services.IsPositionUnlocked = [](Cell) { return true; };
        auto mode = std::make_unique<features::BulldozerInputMode>(services);
        mode->Start();
        return mode;
    }

    // The graph is built from the loop and the entity manager from the bus, so loop and bus must
    // stay declared above them.
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    world::SilentEntityManager own{bus};
    park::VODecorationTemplate templ;
    std::vector<std::unique_ptr<park::VODecoration>> records;
    Fuel fuel;
    Constants constants;
};

// Takes the seconds summed over all iterations, and kAvgIterations divides by their number when
// the counter is reported. A total of 0.25 s over 100 iterations is 2.5 ms each, or 15 percent of
// a frame.
void ReportFrameShare(benchmark::State& state, double seconds) {
    state.counters["frame_pct"] =
        benchmark::Counter(seconds * 100.0 / kFrameSeconds, benchmark::Counter::kAvgIterations);
}

// One frame of the marking drag: the finger moves a cell, and the whole square is marked anew.
void BM_BulldozerMarkingFrame(benchmark::State& state) {
    Park park;
    auto mode = park.Mode();
    // The press at one corner begins the drag before the loop, so the iterations measure its
    // continuation and not its start.
    mode->SetDown(true, Cell::GetCell(0, 0), false, false);
    mode->SetCurrentCell(Cell::GetCell(0, 0));
    // Switches the far corner between rows 59 and 58, so every iteration brings a new current
    // cell. With the same cell each time there would be no movement to measure. Row 59 holds 16 of
    // the decorations, i = 984 to 999.
    bool far = false;
    double seconds = 0.0;
    for (auto _ : state) {
        far = !far;
        // The clock is read right around the call, so the summed time leaves out the loop's own
        // bookkeeping.
        const auto start = std::chrono::steady_clock::now();
        mode->SetCurrentCell(Cell::GetCell(kSide - 1, far ? kSide - 1 : kSide - 2));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(mode->SelectedCount());
    ReportFrameShare(state, seconds);
    // Read after the last iteration, so the count belongs to the corner reached then: row 59 after
    // an odd number of iterations, row 58 after an even one.
    state.counters["marked"] = static_cast<double>(mode->SelectedCount());
}
BENCHMARK(BM_BulldozerMarkingFrame)->Unit(benchmark::kMillisecond);

// One step of moving the marked group: every object moves and the group's cells are checked.
void BM_BulldozerMoveValidityFrame(benchmark::State& state) {
    Park park;
    auto mode = park.Mode();
    // Plays the whole gesture before timing: press at one corner, drag to the opposite one,
    // release there, then switch to moving. The order matters, because the marking has to exist
    // before move mode can act on it.
    mode->SetDown(true, Cell::GetCell(0, 0), false, false);
    mode->SetCurrentCell(Cell::GetCell(0, 0));
    mode->SetCurrentCell(Cell::GetCell(kSide - 1, kSide - 1));
    mode->SetDown(false, Cell::GetCell(kSide - 1, kSide - 1), false, false);
    mode->ToggleMoveMode();
    // Alternates the target between cells (1, 0) and (0, 0). Each step asks for a different cell
    // than the one before, and the group does not drift away from the square however many
    // iterations run.
    bool away = false;
    double seconds = 0.0;
    for (auto _ : state) {
        away = !away;
        const auto start = std::chrono::steady_clock::now();
        mode->MoveTo(Cell::GetCell(away ? 1 : 0, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(mode->Invalid());
    ReportFrameShare(state, seconds);
    state.counters["marked"] = static_cast<double>(mode->SelectedCount());
}
BENCHMARK(BM_BulldozerMoveValidityFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
