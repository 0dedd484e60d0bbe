#include "cli_options.h"

#include "commands.h"
#include "file_paths.h"

#include <cstdio>

namespace tallowick::cli {

std::optional<std::string> ParseMeterOptions(int argc, char** argv, MeterOptions& options,
                                              const ExtraOption& extra) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--party") {
            if (!value)
                return "--party needs a name (\"\" for an empty field)";
            if (options.partyGiven == static_cast<int>(options.party.size()))
                return "--party can be given at most five times";
            options.party[static_cast<std::size_t>(options.partyGiven++)] = FromUtf8(value);
            ++i;
        } else if (arg == "--encoding") {
            if (!value)
                return "--encoding needs cp949 or utf-8";
            const std::string_view name = value;
            if (name == "cp949")
                options.encoding = TextEncoding::Cp949;
            else if (name == "utf-8" || name == "utf8")
                options.encoding = TextEncoding::Utf8;
            else
                return "unknown encoding '" + std::string(name) + "' (cp949 or utf-8)";
            ++i;
        } else if (arg.size() > 1 && arg.front() == '-') {
            const int used = extra ? extra(arg, value) : 0;
            if (used == 0)
                return "unknown option or missing value: " + std::string(arg);
            i += used - 1;
        } else if (options.file.empty()) {
            options.file = PathFromUtf8(arg);
        } else {
            return "more than one FILE given";
        }
    }
    if (!options.help && options.file.empty())
        return "no FILE given";
    return std::nullopt;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    CTextDecoder(TextEncoding::Utf8).Decode(text, out);
    return out;
}

std::optional<int> ParseCommandLine(std::string_view command, std::string_view usage, int argc,
                                    char** argv, MeterOptions& options, const ExtraOption& extra) {
    if (auto error = ParseMeterOptions(argc, argv, options, extra))
        return UsageError(command, *error, usage);
    if (options.help) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return kExitOk;
    }
    return std::nullopt;
}

int UsageError(std::string_view command, std::string_view message, std::string_view usage) {
    std::fprintf(stderr, "tallowick-cli %.*s: %.*s\n\n%.*s", static_cast<int>(command.size()),
                 command.data(), static_cast<int>(message.size()), message.data(),
                 static_cast<int>(usage.size()), usage.data());
    return kExitUsage;
}

} // namespace tallowick::cli
