#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the settings file lives: the one piece of remembering that differs
// between the systems.
namespace tallowick::ui {

inline constexpr char kSettingsFileName[] = "tallowick.ini";

// Linux: $XDG_CONFIG_HOME/tallowick/tallowick.ini, or
// ~/.config/tallowick/tallowick.ini when the variable is unset or not an
// absolute path; nothing without a home either.
std::optional<std::filesystem::path> XdgSettingsPath(const std::optional<std::string>& xdgConfigHome,
                                                     const std::optional<std::string>& home);

// Windows: tallowick.ini beside the program whenever that file exists (a
// portable copy keeps its settings with it), else
// %APPDATA%\Tallowick\tallowick.ini; nothing without either.
std::optional<std::filesystem::path> WindowsSettingsPath(const std::filesystem::path& programFolder,
                                                         bool portableFileExists,
                                                         const std::optional<std::filesystem::path>& appData);

// The settings file of this system and user, for the program in `programFolder`.
std::optional<std::filesystem::path> SettingsFilePath(const std::filesystem::path& programFolder);

} // namespace tallowick::ui
