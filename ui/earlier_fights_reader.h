#pragma once

#include "classified_log_reading.h"
#include "fight_recorder.h"
#include "log_range.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallowick::ui {

// What a read of the log's earlier fights is asked for.
struct EarlierFightsRequest {
    std::filesystem::path path;
    // Where the read ends: where the meter began following (the start of the
    // line its first poll kept); none: the file's end when the read starts.
    std::optional<std::int64_t> endPoint;
    LogRangeBounds bounds; // the range before the end point; none: the whole part
    // The party fields as the live fights take them, and their idle gap.
    std::array<std::u16string, kPartySize> party;
    std::int64_t idleGap = CFightRecorder::kDefaultIdleGapSeconds;
    unsigned threads = 1; // classifying threads
    std::size_t blockSize = kLogFileBlockSize;
    // Called on the worker after each block it read (tests hold the read there).
    std::function<void()> afterBlock;
};

enum class EarlierReadState {
    Idle,        // no read yet
    Reading,     // the worker is at it
    Done,        // read to the end point
    Cancelled,   // cancelled (or the window closed): the fights so far kept
    FileChanged, // the file was replaced or shortened meanwhile: the fights so far kept
    CannotRead,  // the file cannot be opened or read
};

struct EarlierReadProgress {
    EarlierReadState state = EarlierReadState::Idle;
    std::int64_t rangeBytes = 0; // the range's size, once found
    std::int64_t bytesRead = 0;
    long long lines = 0;
    std::uint64_t fights = 0; // cut so far
    std::string failure;      // why a read could not start (CannotRead)
};

// Reads the fights of a log's earlier part on a thread of its own, cut by the
// same rules as the live fights, so that the window never waits: the worker
// puts each fight into a locked queue as it is cut, and the window takes
// them (TakeFights) on its own beat. The queue keeps the newest
// kMaxWaitingFights, the oldest dropped on the worker's thread: no more can
// ever be shown, and freeing them on the window's thread, beside a worker
// that allocates, kept the window from answering. A fight still going at the end point
// ends there, as a Stop would end it. Cancel, a replaced or shortened file
// and a read error end the read; the fights cut before stay taken.
class CEarlierFightsReader {
public:
    CEarlierFightsReader() = default;
    // Cancels a read still going and waits for its thread.
    ~CEarlierFightsReader();
    CEarlierFightsReader(const CEarlierFightsReader&) = delete;
    CEarlierFightsReader& operator=(const CEarlierFightsReader&) = delete;

    // Starts a read; one still going is cancelled first, and its fights not
    // taken yet are dropped.
    void Start(EarlierFightsRequest request);
    // Asks the read to stop; returns at once (the worker stops within a block).
    void Cancel();
    // The most fights the queue keeps for the window: the history's.
    static constexpr std::size_t kMaxWaitingFights = CFightRecorder::kMaxKeptFights;
    // Moves the oldest `most` fights of the queue (cut and not taken yet)
    // to the end of `fights`, in order.
    void TakeFights(std::vector<FightRecord>& fights,
                    std::size_t most = std::numeric_limits<std::size_t>::max());
    // How many fights the queue holds.
    std::size_t WaitingFights() const;
    EarlierReadProgress Progress() const;
    bool Reading() const { return Progress().state == EarlierReadState::Reading; }

private:
    void Read(const EarlierFightsRequest& request);
    void Finish(EarlierReadState state, std::string failure = {});
    void Join();

    mutable std::mutex m_mutex;
    EarlierReadProgress m_progress;
    std::deque<FightRecord> m_cut; // cut, not taken yet, oldest first
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

} // namespace tallowick::ui
