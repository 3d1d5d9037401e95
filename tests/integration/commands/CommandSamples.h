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

} // namespace mirelon::testing
