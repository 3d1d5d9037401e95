// The visitors' influence sampling on a park of 5,000 enclosures and decorations: 300 visitors
// walk for 600 s of game time (15 frames a second, a new cell every 10 frames each), each new cell
// sampled as a visitor's looks read it, and every 60 s a simulation advance sets the enclosures'
// influence. The same walk runs with the per-cell cache and without it; the time per frame is
// read off the two rows of one run.
#include "features/visitors/InfluenceMap.h"
#include "movement/jobs/JobType.h"
#include "park/simulation/ParkState.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using mirelon::features::EnclosureInfluenceModule;
using mirelon::features::InfluenceData;
using mirelon::features::ProbedInfluenceMap;
using mirelon::movement::JobType;
using mirelon::world::Cell;

constexpr int Objects = 5000;
constexpr int Visitors = 300;
constexpr int FramesPerSecond = 15;
constexpr int Seconds = 600;
constexpr int FramesPerStep = 10;

struct Park {
    ProbedInfluenceMap map;
    std::vector<std::shared_ptr<mirelon::world::GameEntity>> entities;
    std::vector<std::shared_ptr<EnclosureInfluenceModule>> modules;
    std::vector<Cell> visitors;
    std::mt19937 random{4242};

    explicit Park(bool cache) {
        map.UseCache(cache);
        std::uniform_int_distribution<int> at(0, 500);
        std::uniform_int_distribution<int> size(1, 6);
        for (int i = 0; i < Objects; ++i) {
            auto entity = mirelon::world::GameEntity::Create();
            auto spatial = std::make_shared<mirelon::world::SpatialModule>(entity.get());
            entity->SetSpatial(spatial);
            const int side = size(random);
            spatial->Init(static_cast<float>(at(random)), static_cast<float>(at(random)),
                          mirelon::world::CellSet(0, 0, side, side));
            const JobType& type = i % 4 == 0 ? JobType::Enclosure() : JobType::Decorations();
            auto module = std::make_shared<EnclosureInfluenceModule>(map, InfluenceData(type, 1.0f));
            entity->AddModule(module);
            entities.push_back(std::move(entity));
            modules.push_back(std::move(module));
        }
        for (int i = 0; i < Visitors; ++i) {
            visitors.push_back(Cell::GetCell(at(random), at(random)));
        }
    }
};

void Walk(benchmark::State& state, bool cache) {
    for (auto _ : state) {
        state.PauseTiming();
        Park park(cache);
        std::uniform_int_distribution<int> step(-1, 1);
        mirelon::world::ParkState simulation;
        state.ResumeTiming();
        float felt = 0;
        for (int frame = 0; frame < FramesPerSecond * Seconds; ++frame) {
            if (frame % (FramesPerSecond * 60) == 0) {
                for (const auto& module : park.modules) {
                    module->AdvanceSimulation(simulation);
                }
            }
            // Each visitor takes its step in its own frame of the ten.
            for (int v = frame % FramesPerStep; v < Visitors; v += FramesPerStep) {
                Cell& cell = park.visitors[static_cast<std::size_t>(v)];
                cell = Cell::GetCell(std::clamp(cell.X() + step(park.random), 0, 510),
                                     std::clamp(cell.Y() + step(park.random), 0, 510));
                const auto* influence = park.map.GetInfluence(cell);
                felt += influence->GetInfluence(JobType::Enclosure()) +
                        influence->GetInfluence(JobType::Decorations());
            }
        }
        benchmark::DoNotOptimize(felt);
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(FramesPerSecond * Seconds) / 1000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VisitorInfluenceCached(benchmark::State& state) {
    Walk(state, true);
}
void BM_VisitorInfluenceUncached(benchmark::State& state) {
    Walk(state, false);
}

BENCHMARK(BM_VisitorInfluenceCached)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VisitorInfluenceUncached)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
