/*
 * A ring of slots carries blocks from the worker threads to a single caller. A slot goes from Free
 * to Busy to Ready and back: a worker takes and fills it, Next hands it out, and the following
 * Next releases it. Reads are serialized so that block numbers and file offsets advance together,
 * while classification runs in parallel and may finish out of order; Next restores the order by
 * waiting for one particular slot.
 */
#include "classifying_reader.h"

#include "log_line_splitter.h"

#include <algorithm>

namespace tallowick {

CClassifyingReader::CClassifyingReader(const ILogFile& file, std::size_t blockSize,
                                       const SetUp& setUp, unsigned threads)
    : m_file(file), m_blockSize(blockSize) {
    threads = std::max(threads, 1u);
    // Two blocks per thread: one it works on, one waiting for the caller.
    m_slots.resize(2 * std::size_t{threads});
    for (Slot& slot : m_slots)
        slot.buffer.resize(blockSize);
    for (unsigned t = 0; t < threads; ++t) {
        m_classifiers.push_back(std::make_unique<CRawLineClassifier>());
        setUp(*m_classifiers.back());
    }
    // Starts only once the loop above is done: each thread keeps a reference to an element of
    // m_classifiers, which a later push_back could move.
    for (const std::unique_ptr<CRawLineClassifier>& classifier : m_classifiers)
        m_threads.emplace_back([this, &classifier] { Work(*classifier); });
}

CClassifyingReader::~CClassifyingReader() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, or a worker that has tested m_stop but is not yet asleep could miss
        // the notification and the join would hang.
        m_stop = true;
    }
    m_slotFreed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

const CClassifyingReader::Block* CClassifyingReader::Next() {
    std::unique_lock lock(m_mutex);
    if (m_holding) { // the caller is done with the block it had
        m_holding = false;
        m_slots[(m_handed - 1) % m_slots.size()].state = SlotState::Free;
        m_slotFreed.notify_all();
    }
    Slot& slot = m_slots[m_handed % m_slots.size()];
    m_blockReady.wait(lock, [&] {
        // m_ended alone is not enough: earlier blocks may still be Busy, and they are waited for
        // before nullptr is given.
        return slot.state == SlotState::Ready || (m_ended && m_handed >= m_blocks);
    });
    if (slot.state != SlotState::Ready)
        return nullptr;
    ++m_handed;
    m_holding = true;
    return &slot.block;
}

bool CClassifyingReader::Failed() const {
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

void CClassifyingReader::Work(CRawLineClassifier& classifier) {
    for (;;) {
        // One thread reads at a time, the blocks in file order: a block is
        // taken and read under m_reading, the rest of the state kept under
        // m_mutex, which the caller can take meanwhile.
        std::unique_lock reading(m_reading);
        Slot* slot = nullptr;
        std::uint64_t block = 0;
        {
            std::unique_lock lock(m_mutex);
            m_slotFreed.wait(lock, [&] {
                return m_stop || m_ended || m_slots[m_taken % m_slots.size()].state == SlotState::Free;
            });
            if (m_stop || m_ended)
                return;
            block = m_taken++;
            slot = &m_slots[block % m_slots.size()];
            slot->state = SlotState::Busy;
        }
        const std::int64_t read = ReadFully(m_file, m_offset, slot->buffer);
        const std::size_t got = read > 0 ? static_cast<std::size_t>(read) : 0;
        m_offset += static_cast<std::int64_t>(got);
        // A short block ends the reading. With 8-byte blocks, 20 bytes come as 8, 8 and 4, so
        // m_blocks is 3; 16 bytes come as 8, 8 and 0, so it is 2. A failed read counts as 0 bytes,
        // and the blocks before it are still handed over.
        if (got < m_blockSize) {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
            m_failed = read < 0;
            m_blocks = got > 0 ? block + 1 : block;
            if (block == m_blocks) { // nothing in this one to hand over
                slot->state = SlotState::Free;
                // The caller may already be waiting for this block and has to wake to find the
                // end.
                m_blockReady.notify_all();
                m_slotFreed.notify_all();
                return;
            }
            m_slotFreed.notify_all(); // the other threads have nothing more to take
        }
        // Lets the next worker read while this one classifies; the slot is Busy, so no other
        // thread uses it meanwhile.
        reading.unlock();

        slot->block.bytes = std::string_view(slot->buffer.data(), got);
        Classify(classifier, slot->block);
        {
            const std::lock_guard lock(m_mutex);
            slot->state = SlotState::Ready;
        }
        m_blockReady.notify_all();
    }
}

void CClassifyingReader::Classify(CRawLineClassifier& classifier, Block& block) {
    block.lines = 0;
    block.found.clear();
    block.uncounted.clear();
    block.uncountedBefore.clear();
    const std::size_t firstLf = block.bytes.find('\n');
    if (firstLf == std::string_view::npos) {
        block.firstLineEnd = block.lastLineEnd = std::string_view::npos;
        return;
    }
    block.firstLineEnd = firstLf + 1;
    // With a single line feed both ends are equal and `whole` is empty.
    block.lastLineEnd = block.bytes.rfind('\n') + 1;
    const std::string_view whole =
        block.bytes.substr(block.firstLineEnd, block.lastLineEnd - block.firstLineEnd);
    ClassifiedLine found;
    ForEachLineIn(whole, [&](std::string_view line) {
        ++block.lines;
        if (ClassifyRawLine(classifier, line, found)) {
            block.found.push_back(found);
            // Lines that go none, none, found, none, found give uncountedBefore {2, 3}.
            block.uncountedBefore.push_back(static_cast<std::uint32_t>(block.uncounted.size()));
        } else {
            // Blocks are at most CLogLineSplitter::kMaxLineBytes long: offsets fit.
            block.uncounted.push_back(static_cast<std::uint32_t>(line.data() - block.bytes.data()));
        }
    });
}

} // namespace tallowick
