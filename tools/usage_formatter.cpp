/*
 * Builds the --help texts from what a CLI11 app declares. An app with a parent is a subcommand and
 * gets a usage line, its footer and its option list; the app without a parent gets the table of
 * commands. For a subcommand, one pass over the options fills both the words of the usage line and
 * the list below it, so the two agree. The usage line is wrapped last, when its words are known.
 */
#include "usage_formatter.h"

namespace tallowick::cli {

namespace {

constexpr std::size_t kLineWidth = 80;
// Where an option's description starts.
constexpr std::size_t kDescriptionColumn = 20;

// "--name VALUE", or "-h, --help" for a flag with a short name.
std::string OptionWithValue(const CLI::Option& option) {
    std::string text;
    for (const std::string& name : option.get_snames())
        text += "-" + name + ", ";
    for (const std::string& name : option.get_lnames())
        text += "--" + name + ", ";
    // Cuts the ", " after the last name. The option must have a short or a long name, or size() -
    // 2 would wrap round; CommandHelp sets positionals aside before it calls this.
    text.resize(text.size() - 2);
    // A flag takes no value, so its maximum is 0 and no type name follows.
    if (option.get_expected_max() > 0)
        text += " " + option.get_type_name();
    return text;
}

// The text, its lines after the first indented to `column`.
std::string Indented(const std::string& text, std::size_t column) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out.append(column, ' ');
    }
    return out;
}

// Puts the words after the command and wraps between words only, so "[--last HOURS]" is never
// split. Continuation lines start under the first word: a command of 20 characters makes `out` 27
// long and `indent` 28, so a new line gets 27 spaces and then the loop's own space.
std::string Usage(const std::string& command, const std::vector<std::string>& words) {
    std::string out = "Usage: " + command;
    const std::size_t indent = out.size() + 1;
    std::size_t lineStart = 0;
    for (const std::string& word : words) {
        // A line holds at most 79 characters. The second condition asks for a word on the line
        // already, so a word too long for any line stands uncut on one line instead of leaving an
        // empty one before it.
        if (out.size() - lineStart + 1 + word.size() > kLineWidth - 1 &&
            out.size() - lineStart > indent) {
            out += '\n';
            lineStart = out.size();
            out.append(indent - 1, ' ');
        }
        out += ' ' + word;
    }
    return out + '\n';
}

} // namespace

std::string CUsageFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    return app->get_parent() ? CommandHelp(*app) : MainHelp(*app);
}

std::string CUsageFormatter::CommandHelp(const CLI::App& app) {
    std::vector<std::string> words;
    std::string positionals;
    std::string list;
    const auto listEntry = [&list](const CLI::Option& option) {
        std::string item = "  " + OptionWithValue(option);
        // Pads to the description column but keeps at least two spaces: "  --rows" has 8
        // characters and gets 12, while an item of 19 or more gets 2 and its description starts
        // further right.
        item.append(item.size() + 2 > kDescriptionColumn ? 2 : kDescriptionColumn - item.size(),
                    ' ');
        list += item + Indented(option.get_description(), kDescriptionColumn) + '\n';
    };
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional()) {
            positionals += " " + option->get_name();
            continue;
        }
        // Every command has --help: it comes last and the usage line leaves it out.
        if (option == app.get_help_ptr())
            continue;
        listEntry(*option);
        const std::string entry = OptionWithValue(*option);
        // An option that may be given again takes "..." after it.
        const bool repeated =
            option->get_expected_max() > 1 || option->get_items_expected_max() > 1;
        words.push_back("[" + entry + "]" + (repeated ? "..." : ""));
    }
    if (app.get_help_ptr())
        listEntry(*app.get_help_ptr());
    // The positionals form a single word after the options, so wrapping keeps them together;
    // substr(1) drops the leading space.
    if (!positionals.empty())
        words.push_back(positionals.substr(1));
    std::string help = Usage(app.get_parent()->get_name() + " " + app.get_name(), words);
    if (!app.get_footer().empty())
        help += "\n" + app.get_footer() + "\n";
    return help + "\n" + list;
}

std::string CUsageFormatter::MainHelp(const CLI::App& app) {
    std::string help = "Usage: " + app.get_name() + " COMMAND [OPTIONS] FILE\n\n" +
                       app.get_description() + "\n\nCommands:\n";
    std::size_t width = 0;
    // With an empty filter CLI11 returns all declared subcommands; without an argument it would
    // return only those met on the command line.
    for (const CLI::App* command : app.get_subcommands({}))
        width = std::max(width, command->get_name().size());
    for (const CLI::App* command : app.get_subcommands({})) {
        help += "  " + command->get_name();
        // The longest name is followed by 3 spaces: if it has 6 letters, a name of 4 gets 5.
        help.append(width + 3 - command->get_name().size(), ' ');
        help += command->get_description() + '\n';
    }
    if (!app.get_footer().empty())
        help += "\n" + app.get_footer() + "\n";
    return help;
}

} // namespace tallowick::cli
