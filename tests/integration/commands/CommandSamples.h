#pragma once

#include <functional>
#include <memory>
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

namespace mirelon::testing {

// One command of the command table built from what a running client holds (the fixture park's
// objects, its managers), as the client's own handler would build it.
struct CommandSample {
    std::string name; // the table's name of the command
    // Null when the running park has nothing to build it from.
    std::function<std::shared_ptr<server::AbstractCommand>(app::GameClient&)> build;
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

} // namespace mirelon::testing
