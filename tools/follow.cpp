#include "commands.h"

#include <cstdio>

namespace tallowick::cli {

int RunFollow(int, char**) {
    std::fputs("tallowick-cli follow: not built yet\n", stderr);
    return kExitFailure;
}

} // namespace tallowick::cli
