#include "log_file_lines.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tallowick::cli {

bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        return false;

    CTextDecoder decoder(encoding);
    std::vector<char> block(1 << 20);
    std::string pending; // bytes of a line whose line feed has not been read yet
    std::u16string line;
    auto emit = [&](std::string_view bytes) {
        line.clear();
        decoder.Decode(bytes, line);
        onLine(line);
    };
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (got == 0)
            break;
        std::string_view data(block.data(), got);
        for (std::size_t lf; (lf = data.find('\n')) != std::string_view::npos;) {
            pending.append(data.substr(0, lf));
            if (!pending.empty() && pending.back() == '\r')
                pending.pop_back();
            pending.push_back('\n');
            emit(pending);
            pending.clear();
            data.remove_prefix(lf + 1);
        }
        pending.append(data);
    }
    if (std::ferror(file.get()))
        return false;
    if (includeUnfinished && !pending.empty())
        emit(pending);
    return true;
}

} // namespace tallowick::cli
