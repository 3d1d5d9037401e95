#include "ClientApp.h"
#include "ClientOptions.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int exitCode = 0;
    auto options = mirelon::app::ParseClientOptions(args, exitCode);
    if (!options) {
        return exitCode;
    }
    return mirelon::app::RunClient(*options);
}
