#pragma once

#include <cstdint>
#include <span>

namespace tallowick {

// An open log file as the tail reader reads it: its size and reads at an
// offset. The reader takes the file through this, so that tests can hand it
// files that fail or change between reads.
class ILogFile {
public:
    virtual ~ILogFile() = default;

    // The file's size in bytes now, or -1 when it cannot be told.
    virtual std::int64_t Size() const = 0;
    // Reads up to buffer.size() bytes from byte `offset` on. Gives the number
    // of bytes read, 0 at the end of the file, -1 on a read error.
    virtual std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const = 0;
};

// Reads from `offset` on until `buffer` is full or the file ends, however
// many reads that takes. Gives the number of bytes read (less than the
// buffer only at the end of the file), or -1 on a read error.
inline std::int64_t ReadFully(const ILogFile& file, std::int64_t offset, std::span<char> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::int64_t got =
            file.ReadAt(offset + static_cast<std::int64_t>(done), buffer.subspan(done));
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace tallowick
