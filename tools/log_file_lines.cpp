#include "log_file_lines.h"

#include "file_paths.h"
#include "log_line_splitter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tallowick::cli {

bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return false;

    // Blocks are cut into lines where they lie; only a line that runs past
    // the end of a block is carried over into the next.
    constexpr std::size_t kBlockSize = 1 << 20;
    CLogLineSplitter splitter(encoding);
    std::vector<char> block(kBlockSize);
    std::string carried;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file.get())) > 0;) {
        std::string_view data(block.data(), got);
        if (!carried.empty()) {
            const std::size_t lf = data.find('\n');
            if (lf == std::string_view::npos) {
                carried.append(data);
                continue;
            }
            carried.append(data.substr(0, lf + 1));
            onLine(splitter.DecodeLine(carried));
            data.remove_prefix(lf + 1);
        }
        data.remove_prefix(splitter.SplitCompleteLines(data, onLine));
        carried.assign(data);
    }
    if (std::ferror(file.get()))
        return false;
    if (includeUnfinished && !carried.empty())
        onLine(splitter.DecodeLine(carried));
    return true;
}

} // namespace tallowick::cli
