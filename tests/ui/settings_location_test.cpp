// Where the settings file lives on each system.
#include "settings_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

// The two variables are plain arguments, so a case never touches the process's environment. An
// empty optional is an unset variable, and in `expected` it means there is no place for the file.
struct XdgCase {
    const char* name;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::optional<fs::path> expected;
};

// A relative config home counts as unset: "cfg" with home "/home/a" gives the path under
// "/home/a/.config". Without a home either, the result is none, not a path that depends on the
// working directory.
const XdgCase kXdgCases[] = {
    {"config_home", "/cfg", "/home/a", fs::path("/cfg/tallowick/tallowick.ini")},
    {"config_home_with_spaces", "/내 설정", "/home/a", fs::path("/내 설정/tallowick/tallowick.ini")},
    {"relative_config_home", "cfg", "/home/a", fs::path("/home/a/.config/tallowick/tallowick.ini")},
    {"unset_config_home", std::nullopt, "/home/a", fs::path("/home/a/.config/tallowick/tallowick.ini")},
    {"no_home", std::nullopt, std::nullopt, std::nullopt},
    {"relative_config_home_no_home", "cfg", std::nullopt, std::nullopt},
};

class XdgSettings : public testing::TestWithParam<XdgCase> {};

TEST_P(XdgSettings, PicksTheFolder) {
    EXPECT_EQ(XdgSettingsPath(GetParam().xdgConfigHome, GetParam().home), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, XdgSettings, testing::ValuesIn(kXdgCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct WindowsCase {
    const char* name;
    // When true, the program's folder is expected even if appData is given.
    bool portable;
    std::optional<fs::path> appData;
    std::optional<fs::path> expected;
};

// Relative names without drive or root, so the cases hold on any system. Both constants must stay
// above kWindowsCases, which is built from them during start-up in order of definition.
const fs::path kProgram = fs::path("meter folder");
const fs::path kAppData = fs::path("roaming");

const WindowsCase kWindowsCases[] = {
    {"app_data", false, kAppData, kAppData / "Tallowick" / "tallowick.ini"},
    {"portable_file_wins", true, kAppData, kProgram / "tallowick.ini"},
    {"portable_without_app_data", true, std::nullopt, kProgram / "tallowick.ini"},
    {"neither", false, std::nullopt, std::nullopt},
};

class WindowsSettings : public testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsSettings, PicksTheFolder) {
    EXPECT_EQ(WindowsSettingsPath(kProgram, GetParam().portable, GetParam().appData), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, WindowsSettings, testing::ValuesIn(kWindowsCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
