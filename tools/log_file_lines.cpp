#include "log_file_lines.h"

#include "log_line_splitter.h"

#include <cstdio>
#include <memory>
#include <string>

namespace tallowick::cli {

bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        return false;

    // Blocks are cut into lines where they lie; only the unfinished line at
    // the end of a block is carried over into the next.
    constexpr std::size_t kBlockSize = 1 << 20;
    CLogLineSplitter splitter(encoding);
    std::string data;
    for (;;) {
        const std::size_t carried = data.size();
        data.resize(carried + kBlockSize);
        const std::size_t got = std::fread(data.data() + carried, 1, kBlockSize, file.get());
        data.resize(carried + got);
        if (got == 0)
            break;
        data.erase(0, splitter.SplitCompleteLines(data, onLine));
    }
    if (std::ferror(file.get()))
        return false;
    if (includeUnfinished && !data.empty())
        onLine(splitter.DecodeLine(data));
    return true;
}

} // namespace tallowick::cli
