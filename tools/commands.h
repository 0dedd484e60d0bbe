#pragma once

// The companion's subcommands. Each takes the arguments after its own name
// and returns the process exit status: 0 done, 2 bad usage or unreadable input.
namespace tallowick::cli {

int RunClassify(int argc, char** argv);
int RunReplay(int argc, char** argv);
int RunFollow(int argc, char** argv);
int RunFights(int argc, char** argv);
int RunGenerate(int argc, char** argv);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

} // namespace tallowick::cli
