#pragma once

#include "meter_settings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tallowick::ui {

// Writes `bytes` to a file whole or not at all: "" when it worked, else the
// reason (UTF-8).
using WholeFileWriter = std::function<std::string(const std::filesystem::path& path, std::string_view bytes)>;

// The settings in a file of their own. The folder that holds it is made at
// the first save.
class CSettingsFile final : public IMeterSettings {
  public:
    CSettingsFile(std::filesystem::path path, WholeFileWriter writer);

    std::u16string Location() const override;
    ReadResult Read(std::size_t limit) override;
    std::string Write(std::string_view bytes) override;
    std::string Remove() override;

  private:
    std::filesystem::path m_path;
    WholeFileWriter m_writer;
};

} // namespace tallowick::ui
