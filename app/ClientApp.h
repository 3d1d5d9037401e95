#pragma once

namespace mirelon::app {

struct ClientOptions;

// Starts the platform (and the local server when asked), runs the frame loop for the requested
// game time and answers the process exit code.
int RunClient(const ClientOptions& options);

} // namespace mirelon::app
