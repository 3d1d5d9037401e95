#include "ClientApp.h"
#include "ClientOptions.h"

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, under Cairo's text measurement, keeps its configuration until the process ends: the
// sanitizer build's client would end every run with a leak report and exit code 1 without this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int exitCode = 0;
    auto options = mirelon::app::ParseClientOptions(args, exitCode);
    if (!options) {
        return exitCode;
    }
    return mirelon::app::RunClient(*options);
}
