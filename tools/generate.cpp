#include "commands.h"

#include <cstdio>

namespace tallowick::cli {

int RunGenerate(int, char**) {
    std::fputs("tallowick-cli generate: not built yet\n", stderr);
    return kExitFailure;
}

} // namespace tallowick::cli
