#pragma once

#include "classified_line.h"
#include "log_file.h"
#include "raw_line_classifier.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tallowick {

// Reads an open file block by block on several threads at once. Each thread
// takes the next block, reads it and classifies the whole lines that lie in
// it with a classifier of its own; the blocks come back in file order. The
// lines that a block boundary cuts are left to the caller, with the bytes
// around them. While the caller works on one block the threads read and
// classify the next ones, at most two blocks per thread ahead.
class CClassifyingReader {
public:
    using SetUp = std::function<void(CRawLineClassifier& classifier)>;

    struct Block {
        std::string_view bytes; // as read
        // Just past its first and its last line feed; npos for both when it
        // holds none. The whole lines in between are classified.
        std::size_t firstLineEnd = std::string_view::npos;
        std::size_t lastLineEnd = std::string_view::npos;
        std::size_t lines = 0;               // whole lines in between
        std::vector<ClassifiedLine> found;   // those of them with any verdict, in order
        // The others, where each starts in `bytes`, in order; the first
        // uncountedBefore[i] of them come before found[i], the rest after
        // the last one (the time stamps of lines that pass no test can still
        // end a fight).
        std::vector<std::uint32_t> uncounted;
        std::vector<std::uint32_t> uncountedBefore;
    };

    // `file` must stay open until this is gone; it is read from its start.
    // Every thread's classifier is set up by `setUp`; `threads` 0 is taken as 1.
    CClassifyingReader(const ILogFile& file, std::size_t blockSize, const SetUp& setUp,
                       unsigned threads);
    ~CClassifyingReader();
    CClassifyingReader(const CClassifyingReader&) = delete;
    CClassifyingReader& operator=(const CClassifyingReader&) = delete;

    // The next block, valid until the next call; nullptr at the end of the
    // file or after a read error.
    const Block* Next();
    // Whether the reads ended in an error rather than at the end of the file
    // (known once Next has given nullptr).
    bool Failed() const;

private:
    enum class SlotState { Free, Busy, Ready };
    struct Slot {
        std::vector<char> buffer;
        Block block;
        SlotState state = SlotState::Free;
    };
    void Work(CRawLineClassifier& classifier);
    static void Classify(CRawLineClassifier& classifier, Block& block);

    const ILogFile& m_file;
    std::size_t m_blockSize;
    std::vector<std::unique_ptr<CRawLineClassifier>> m_classifiers; // one per thread
    std::vector<Slot> m_slots; // block n lies in m_slots[n % size]

    std::mutex m_reading; // held by the one thread reading
    mutable std::mutex m_mutex;
    std::condition_variable m_slotFreed, m_blockReady;
    std::uint64_t m_taken = 0;  // blocks taken by a thread to read (in file order)
    std::int64_t m_offset = 0;  // where the next block taken starts (under m_reading)
    std::uint64_t m_handed = 0; // blocks handed to the caller
    bool m_holding = false;     // the caller still has the last block handed
    std::uint64_t m_blocks = 0; // blocks in the file, once m_ended
    bool m_ended = false;       // the last block has been taken
    bool m_failed = false;      // ... because a read failed
    bool m_stop = false;        // the caller is gone

    std::vector<std::thread> m_threads; // one per classifier
};

} // namespace tallowick
