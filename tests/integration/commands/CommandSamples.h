#pragma once

#include "world/grid/Cell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::app {
class GameClient;
}
namespace mirelon::server {
class AbstractCommand;
}
namespace mirelon::localserver {
struct ServerState;
}
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::park {
class ParkObjectDataProvider;
}
namespace mirelon::features {
class VOProduct;
class VOWarehouseProduct;
} // namespace mirelon::features

namespace mirelon::testing {

// One command of the command table built from what a running client holds (the fixture park's
// objects, its managers), as the client's own handler would build it.
struct CommandSample {
    std::string name; // the table's name of the command
    // Null when the running park has nothing to build it from.
    std::function<std::shared_ptr<server::AbstractCommand>(app::GameClient&)> build;
    // The server state a player meets the command in, for a run that builds it from the prepared
    // state alone; none when that state has it. In a run over all samples an earlier one leaves it.
    std::function<void(localserver::ServerState&)> ready = {};
    // The client may send the command by itself before the sample is built, and then nothing is
    // left to build it from.
    bool clientMayGoFirst = false;
};

// In the order a run over them should take: those that take an object away from the park last.
const std::vector<CommandSample>& CommandSamples();
const CommandSample* CommandSampleNamed(const std::string& name);

// The park's samples (CommandSamplesPark.cpp) and the server state they want.
void AddParkSamples(std::vector<CommandSample>& samples);
void PrepareParkSamples(localserver::ServerState& state);
// The animals' and the staff's commands.
void AddAnimalsSamples(std::vector<CommandSample>& samples);

// The player the samples run as: one who has bought premium, so that every paid sample finds the
// price in the wallet however many ran before it (the fixture player's premium pays for few).
void PrepareSamplePlayer(localserver::ServerState& state);

// The samples of each area of the table (CommandSamples<Area>.cpp: store, social …) and what its
// player needs.
void AddStoreSamples(std::vector<CommandSample>& samples);
void PrepareStoreSamplePlayer(localserver::ServerState& state);
void AddSocialSamples(std::vector<CommandSample>& samples);
void PrepareSocialSamplePlayer(localserver::ServerState& state);
void AddAccountSamples(std::vector<CommandSample>& samples);
void PrepareAccountSamples(localserver::ServerState& state);
// The breeding building's slots and the staff's work (CommandSamplesBuilding.cpp).
void AddBuildingSamples(std::vector<CommandSample>& samples);
void PrepareBuildingSamples(localserver::ServerState& state);
// The news, the calendar, the rewards a park simulation brings, the guild's founding and donations,
// and the frozen animal's paid finish (CommandSamplesRest.cpp).
void AddRestSamples(std::vector<CommandSample>& samples);
void PrepareRestSamples(localserver::ServerState& state);
// What the sample player comes home to on every start, given after the quiet start of a run for
// taps has taken the news and the calendar door away: one news item and a new day's door.
void SampleHomecoming(localserver::ServerState& state);

// The commands of the park's input modes: the terrain brush, placements from the warehouse, an
// enclosure's extension and its removal (CommandSamplesModes.cpp).
void AddModesSamples(std::vector<CommandSample>& samples);
void PrepareModesSamples(localserver::ServerState& state);

// A stored product set down from its warehouse stack as the placement mode sets it down: made by
// the factories, moved to the first of the spots (when none are given, the park's area row by row)
// that its placement rule takes, given that spot in its record and committed. None, the object
// taken away again, when no spot takes it.
struct SetDownObject {
    std::shared_ptr<world::GameEntity> entity;
    park::ParkObjectDataProvider* data = nullptr;
    const features::VOProduct* product = nullptr;
    features::VOWarehouseProduct* stack = nullptr;
};
std::optional<SetDownObject> SetDownFromTheWarehouse(app::GameClient& client, const std::string& productId,
                                                     const std::vector<world::Cell>& spots = {});

} // namespace mirelon::testing
