/*
 * Works out the settings file's path from the environment and the program's folder, creating
 * nothing. SettingsFilePath gathers the inputs and hands them to one rule function per system,
 * which decides from its arguments alone. Both rule functions are compiled everywhere; only the
 * gathering depends on the system.
 */
#include "settings_location.h"

#include <cstdlib>
#include <system_error>

namespace tallowick::ui {

#ifndef _WIN32
namespace {

// A variable set to empty text counts as unset, so callers meet one kind of absence.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read at start-up only
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    // The copy stays valid when a later environment call changes getenv's buffer.
    return std::string(value);
}

} // namespace
#endif

std::optional<std::filesystem::path> XdgSettingsPath(const std::optional<std::string>& xdgConfigHome,
                                                     const std::optional<std::string>& home) {
    if (xdgConfigHome && xdgConfigHome->starts_with('/'))
        return std::filesystem::path(*xdgConfigHome) / "tallowick" / kSettingsFileName;
    if (home && !home->empty())
        return std::filesystem::path(*home) / ".config" / "tallowick" / kSettingsFileName;
    return std::nullopt;
}

std::optional<std::filesystem::path> WindowsSettingsPath(const std::filesystem::path& programFolder,
                                                         bool portableFileExists,
                                                         const std::optional<std::filesystem::path>& appData) {
    if (portableFileExists)
        return programFolder / kSettingsFileName;
    if (appData && !appData->empty())
        return *appData / "Tallowick" / kSettingsFileName;
    return std::nullopt;
}

std::optional<std::filesystem::path> SettingsFilePath(const std::filesystem::path& programFolder) {
#ifdef _WIN32
    std::error_code error;
    // A failed check gives false instead of throwing, and so counts as no portable file. An empty
    // folder would make the name relative to the current directory.
    const bool portable =
        !programFolder.empty() && std::filesystem::is_regular_file(programFolder / kSettingsFileName, error);
    std::optional<std::filesystem::path> appData;
    if (const wchar_t* value = _wgetenv(L"APPDATA"); value != nullptr && *value != L'\0')
        appData = std::filesystem::path(value);
    return WindowsSettingsPath(programFolder, portable, appData);
#else
    (void)programFolder;
    return XdgSettingsPath(Environment("XDG_CONFIG_HOME"), Environment("HOME"));
#endif
}

} // namespace tallowick::ui
