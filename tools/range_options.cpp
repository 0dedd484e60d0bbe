/*
 * Declares the command-line options that bound the part of a log to read and turns their texts
 * into whole seconds in a LogRangeBounds. Each text is checked in a callback that CLI11 runs, and
 * a bad one is refused with CLI::ValidationError. The callbacks write through references to the
 * caller's bounds, so that object must outlive the parsing.
 */
#include "range_options.h"

#include "log_stamp.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace tallowick::cli {

namespace {

// The longest span --last takes: ten years of hours.
constexpr double kMaxHours = 10 * 366 * 24;

std::int64_t ParseStamp(const std::string& option, const std::string& text) {
    // The stamp as it opens a line: its reader takes it with the separator after it.
    const std::int64_t seconds =
        text.size() == 19 ? ReadLogStamp(text + " : ") : kUnknownTime;
    if (seconds == kUnknownTime)
        throw CLI::ValidationError(option + " '" + text +
                                   "': not a time stamp as the log writes it, YYYY.MM.DD HH:MM:SS");
    return seconds;
}

CLI::Option* AddStampOption(CLI::App& app, const std::string& name,
                            std::optional<std::int64_t>& value, const std::string& description) {
    // `name` is copied into the callback because it runs after this function has returned; `value`
    // is held by reference.
    return app
        .add_option_function<std::string>(
            name, [&value, name](const std::string& text) { value = ParseStamp(name, text); },
            description)
        ->type_name("STAMP")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

} // namespace

void AddRangeOptions(CLI::App& app, LogRangeBounds& bounds) {
    CLI::Option* last =
        app.add_option_function<std::string>(
               "--last",
               [&bounds](const std::string& text) {
                   double hours = 0;
                   const char* const end = text.data() + text.size();
                   const auto [stop, error] = std::from_chars(text.data(), end, hours);
                   // `stop != end` refuses text left over after the number, as in "2h". NaN fails
                   // `hours > 0`, so the negated test refuses it, and infinity exceeds kMaxHours.
                   if (stop != end || error != std::errc{} || !(hours > 0) || hours > kMaxHours)
                       throw CLI::ValidationError("--last '" + text +
                                                  "': must be a number of hours, more than 0 "
                                                  "and at most 87840");
                   // Rounded to the nearest second: 1.5 hours gives 5400.
                   bounds.lastSeconds = std::llround(hours * 3600);
               },
               "only the last HOURS hours before the end: from the line after\n"
               "the last one stamped earlier than the last stamp minus HOURS\n"
               "(a fraction allowed; lines without a stamp decide nothing)")
            ->type_name("HOURS")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* since = AddStampOption(
        app, "--since", bounds.since,
        "only the lines after the last one stamped earlier than\n"
        "STAMP (YYYY.MM.DD HH:MM:SS, the log's own time)");
    AddStampOption(app, "--until", bounds.until,
                   "only the lines before the first line stamped later than STAMP");
    // CLI11 records the exclusion on both options, so one call is enough; --until goes with
    // either.
    last->excludes(since);
}

} // namespace tallowick::cli
