#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tallowick::cli {

// Lays out the companion's --help texts from the options each command
// declares, so that the help never leaves out an option:
//
//   Usage: tallowick-cli COMMAND [--option VALUE]... FILE   (wrapped at 80 columns)
//
//   the command's explanation (its footer)
//
//     --option VALUE    its description, further lines indented alike
//
// The main command lists its subcommands under "Commands:" instead.
class CUsageFormatter final : public CLI::FormatterBase {
  public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

  private:
    static std::string CommandHelp(const CLI::App& app);
    static std::string MainHelp(const CLI::App& app);
};

} // namespace tallowick::cli
