#pragma once

#include "text_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace tallowick {

// Cuts raw log bytes into lines and decodes each to UTF-16 as the meter
// takes it: a line ends in one line feed, and a carriage return directly
// before that line feed is dropped.
//
// Fed a stream piece by piece (Feed), it keeps the unfinished line between
// pieces, but never more than kMaxLineBytes of it: no chat line comes near
// that size, so a longer one (a file that is not a chat log) is skipped whole
// up to its line feed, never cut and never kept.
//
// A zero byte never occurs in code page 949 text. A run of them (a hole that
// a writer left when it kept its offset over a truncation, padding after a
// crash) ends the unfinished line before it, which is dropped, and the next
// line starts after the run: the zeros are no line, however many there are.
class CLogLineSplitter {
public:
    using LineHandler = std::function<void(std::u16string_view line)>;
    // A complete line's raw bytes, its line feed included.
    using RawLineHandler = std::function<void(std::string_view bytes)>;

    // The longest line, in bytes with its line end, that is handed on.
    static constexpr std::size_t kMaxLineBytes = 1024 * 1024;

    // `maxLineBytes` other than kMaxLineBytes is for tests, which need short
    // over-long lines.
    explicit CLogLineSplitter(TextEncoding encoding = TextEncoding::Cp949,
                              std::size_t maxLineBytes = kMaxLineBytes);

    // Hands every line of `bytes` that ends in a line feed to `onLine`, in
    // order, blank ones too. Gives the number of bytes those lines take: the
    // rest is an unfinished line whose line feed has not been written yet.
    // Keeps no state and applies no length limit.
    std::size_t SplitCompleteLines(std::string_view bytes, const LineHandler& onLine);

    // Takes the next bytes of a stream: hands each line completed by them to
    // `onLine` as raw bytes, in order, blank ones too, unless it is longer
    // than MaxLineBytes(); such a line is counted in SkippedLines(). Zero
    // bytes are never part of a line.
    void Feed(std::string_view bytes, const RawLineHandler& onLine);
    // The unfinished line fed so far; empty while an over-long one is skipped.
    std::string_view Unfinished() const { return m_unfinished; }
    // Whether the unfinished line is already too long and is being skipped.
    bool SkippingLongLine() const { return m_bSkipping; }
    // Forgets the unfinished line: the stream starts afresh. An over-long
    // line being skipped is counted as skipped.
    void Restart();
    std::size_t MaxLineBytes() const { return m_nMaxLineBytes; }
    // Over-long lines skipped so far, counting one still being skipped.
    std::int64_t SkippedLines() const { return m_nSkipped; }

    // Decodes one line: its bytes up to and including its line feed, or an
    // unfinished line without one. Valid until the next call.
    std::u16string_view DecodeLine(std::string_view bytes);

private:
    // Feed for bytes that hold no zero byte.
    void FeedText(std::string_view bytes, const RawLineHandler& onLine);
    void StartSkipping();

    CTextDecoder m_decoder;
    std::size_t m_nMaxLineBytes;
    std::u16string m_line;
    std::string m_unfinished;
    bool m_bSkipping = false;
    std::int64_t m_nSkipped = 0;
};

// The position of the first zero byte of `bytes`, or npos.
std::size_t FirstZeroByte(std::string_view bytes);
// How many zero bytes `bytes` starts with.
std::size_t LeadingZeroBytes(std::string_view bytes);

// Calls `onLine` with each line of `lines` (bytes cut at line feeds), its
// line feed included; a last piece without one is a line of its own. As in
// CLogLineSplitter::Feed, a run of zero bytes ends the text before it, which
// is dropped, and the line goes on after the run.
template <typename OnLine>
void ForEachLineIn(std::string_view lines, OnLine&& onLine) {
    std::size_t zero = FirstZeroByte(lines);
    while (!lines.empty()) {
        const void* lf = std::memchr(lines.data(), '\n', lines.size());
        const std::size_t size =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - lines.data()) + 1
               : lines.size();
        std::string_view line = lines.substr(0, size);
        lines.remove_prefix(size);
        if (zero != std::string_view::npos && zero < size) {
            // The line starts after the last zero byte in it.
            line.remove_prefix(line.find_last_of('\0') + 1);
            zero = FirstZeroByte(lines);
            if (line.empty())
                continue;
        } else if (zero != std::string_view::npos) {
            zero -= size;
        }
        onLine(line);
    }
}

// True for a line that holds nothing but its line end. Such lines pass no
// test of the grammar, so the reader does not hand them on.
bool IsBlankLine(std::string_view bytes);

} // namespace tallowick
