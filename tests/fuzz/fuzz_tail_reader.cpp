// The tail reader fed a byte stream in arbitrary pieces: appends cut
// anywhere, reads that return less than asked or fail, a file truncated or
// replaced by one that has already grown, unfinished and over-long lines.
// Every complete line of at most the longest length comes out exactly once,
// whole and in order; nothing else does. A run of zero bytes is no text: the
// line after it starts after the run.
#include "log_file.h"
#include "log_line_splitter.h"
#include "log_tail_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tallowick;
// A short longest line, so that over-long lines are common and cheap.
constexpr std::size_t kMax = 24;

// A file in memory whose reads return at most `chunk` bytes, and of which
// one read (or the size) can be made to fail.
class CMemoryLogFile final : public ILogFile {
public:
    std::int64_t Size() const override { return Fail() ? -1 : static_cast<std::int64_t>(bytes.size()); }
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override {
        if (Fail())
            return -1;
        if (offset < 0)
            std::abort(); // the reader never reads before the file
        if (static_cast<std::size_t>(offset) >= bytes.size())
            return 0;
        const std::size_t n = std::min({buffer.size(), bytes.size() - std::size_t(offset), chunk});
        std::memcpy(buffer.data(), bytes.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }

    std::string bytes;
    std::size_t chunk = 1 << 20;
    mutable int callsBeforeFailure = -1; // -1: no failure

private:
    bool Fail() const { return callsBeforeFailure >= 0 && callsBeforeFailure-- == 0; }
};

// The lines of `text`, each with where it ends: a line ends with its line
// feed; a run of zero bytes is no text and ends the text before it, which
// is dropped, so the next line starts after the run.
struct ModelLine {
    std::string_view bytes;
    std::size_t end;
};
std::vector<ModelLine> Lines(std::string_view text) {
    std::vector<ModelLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            start = i + 1;
        } else if (text[i] == '\n') {
            lines.push_back({text.substr(start, i + 1 - start), i + 1});
            start = i + 1;
        }
    }
    return lines;
}

// The complete lines of `stream` that the reader must hand on, as written.
void ExpectedLines(const std::string& stream, std::vector<std::string>& out) {
    for (const ModelLine& line : Lines(stream))
        if (line.bytes.size() <= kMax && !IsBlankLine(line.bytes))
            out.emplace_back(line.bytes);
}

// What a first poll hands on: the last line of `text` (which ends in a line
// feed) that is not blank and ends after `floor`, unless it is too long.
std::vector<std::string> FirstPollLines(std::string_view text, std::size_t floor) {
    const std::vector<ModelLine> lines = Lines(text);
    for (auto line = lines.rbegin(); line != lines.rend() && line->end > floor; ++line) {
        if (!IsBlankLine(line->bytes)) {
            if (line->bytes.size() > kMax)
                return {};
            return {std::string(line->bytes)};
        }
    }
    return {};
}

std::string MakeBytes(FuzzedDataProvider& data) {
    if (data.ConsumeIntegralInRange(1, 8) == 8) { // a run around the longest line, or a block
        const std::size_t length = data.ConsumeBool() ? kMax - 3 + data.ConsumeIntegralInRange<std::size_t>(0, 6)
                                                      : data.ConsumeIntegralInRange<std::size_t>(0, 4096);
        return std::string(length, data.ConsumeBool() ? '\0' : 'x');
    }
    static const char kAlphabet[] = {'a', '\n', '\n', '\r', '\xB0', '\xA1', '\x80', '\xFF', 'b', ' '};
    std::string bytes;
    const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, 40);
    for (std::size_t i = 0; i < length && data.remaining_bytes() > 0; ++i)
        bytes += data.ConsumeBool() ? kAlphabet[data.ConsumeIntegralInRange<std::size_t>(0, sizeof kAlphabet - 1)]
                                    : data.ConsumeIntegral<char>();
    return bytes;
}

// How much one read gives at most: a few bytes, or whole blocks.
std::size_t ReadLength(FuzzedDataProvider& data) {
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<std::size_t>(1, 64)
                              : data.ConsumeIntegralInRange<std::size_t>(1 << 10, 1 << 20);
}

void Fail(const char* what) {
    std::fprintf(stderr, "tail reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    FuzzedDataProvider data(input, size);
    CMemoryLogFile file;
    CLogTailReader reader(kMax);
    CLogTailReader::RawLines lines;
    std::vector<std::string> handedOn;
    std::vector<std::string> expected;

    // The first poll hands on only the last non-blank complete line, if it is
    // not too long; the stream followed from then on starts after it.
    file.bytes = MakeBytes(data);
    reader.Poll(file, lines);
    {
        const std::size_t lastLf = file.bytes.rfind('\n');
        const std::size_t end = lastLf == std::string::npos ? 0 : lastLf + 1;
        if (lines != FirstPollLines(file.bytes.substr(0, end), 0))
            Fail("the first poll did not hand on the last line alone");
        if (reader.ReadPos() != static_cast<std::int64_t>(end))
            Fail("the first poll did not stop after the last complete line");
    }
    const std::size_t firstPollLines = lines.size();
    // The bytes followed since the last restart, and where they start in the file.
    std::size_t streamStart = static_cast<std::size_t>(reader.ReadPos());
    std::string stream = file.bytes.substr(streamStart);
    // A poll right after the file was replaced, which sees the change.
    const auto pollAfterReplacement = [&] {
        file.chunk = ReadLength(data);
        reader.Poll(file, lines);
        handedOn.insert(handedOn.end(), lines.begin(), lines.end());
    };

    // Polls without failures until the reader has read the whole file.
    const auto drain = [&] {
        file.chunk = 1 << 20;
        for (int i = 0; i < 1000 && reader.ReadPos() != static_cast<std::int64_t>(file.bytes.size()); ++i) {
            reader.Poll(file, lines);
            handedOn.insert(handedOn.end(), lines.begin(), lines.end());
        }
        if (reader.ReadPos() != static_cast<std::int64_t>(file.bytes.size()))
            Fail("polls never reach the end of the file");
    };

    while (data.remaining_bytes() > 0) {
        switch (data.ConsumeIntegralInRange(0, 8)) {
        case 0:
        case 1:
        case 2: { // the game appends
            const std::string more = MakeBytes(data);
            file.bytes += more;
            stream += more;
            break;
        }
        case 3:
        case 4: // a poll, with reads of any length, one of which may fail
            file.chunk = ReadLength(data);
            file.callsBeforeFailure = data.ConsumeBool() ? data.ConsumeIntegralInRange(0, 6) : -1;
            reader.Poll(file, lines);
            file.callsBeforeFailure = -1;
            handedOn.insert(handedOn.end(), lines.begin(), lines.end());
            break;
        case 5: { // truncated to a shorter file, after everything was read
            drain();
            if (reader.ReadPos() == 0)
                break;
            file.bytes = MakeBytes(data);
            file.bytes.resize(std::min<std::size_t>(file.bytes.size(), std::size_t(reader.ReadPos()) - 1));
            ExpectedLines(stream, expected);
            stream = file.bytes;
            streamStart = 0;
            pollAfterReplacement();
            break;
        }
        case 8: { // Stop and Start: the next poll is a first poll
            const std::size_t read = static_cast<std::size_t>(reader.ReadPos()) - streamStart;
            const std::size_t lastLf = stream.rfind('\n');
            reader.MarkFirstPoll();
            file.chunk = ReadLength(data);
            reader.Poll(file, lines);
            handedOn.insert(handedOn.end(), lines.begin(), lines.end());
            if (lastLf == std::string::npos || lastLf < read)
                break; // no new complete line: the poll changed nothing
            // The lines read before Stop were handed on; of those completed
            // since, only the last counts; the stream starts again after it.
            ExpectedLines(stream.substr(0, read), expected);
            for (std::string& line : FirstPollLines(std::string_view(stream).substr(0, lastLf + 1), read))
                expected.push_back(std::move(line));
            stream.erase(0, lastLf + 1);
            streamStart += lastLf + 1;
            break;
        }
        default: { // replaced by a different file that has already grown past the position
            drain();
            const auto pos = static_cast<std::size_t>(reader.ReadPos());
            std::string replacement = MakeBytes(data);
            replacement.resize(std::max(replacement.size(), pos + 1), 'r');
            if (pos > 0 && replacement[pos - 1] == file.bytes[pos - 1])
                replacement[pos - 1] = static_cast<char>(replacement[pos - 1] ^ 1);
            file.bytes = replacement;
            ExpectedLines(stream, expected);
            stream = file.bytes;
            streamStart = 0;
            pollAfterReplacement();
        }
        }
    }
    drain();
    ExpectedLines(stream, expected);
    if (handedOn != expected)
        Fail("lines handed on differ from the complete lines of the stream");
    if (reader.LinesHandedOn() != static_cast<std::int64_t>(handedOn.size() + firstPollLines))
        Fail("lines handed on were not counted");
    return 0;
}
