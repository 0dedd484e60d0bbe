/*
 * Reads part of a log on a worker thread and cuts it into fights, which another thread collects
 * piece by piece. Start ends any earlier read, resets the shared state and launches Read, which
 * finds the byte range, feeds it block by block to a meter of its own and queues the fights as
 * they end. m_mutex guards the queue and the progress on both sides. Cancelling is a request that
 * the worker sees after a block, and Read's return paths set the final state through Finish.
 */
#include "earlier_fights_reader.h"

#include "classified_log_reading.h"
#include "combat_meter.h"
#include "shared_log_file.h"

#include <algorithm>
#include <utility>

namespace tallowick::ui {

namespace {

// The meter that cuts the earlier fights shows nothing: it only needs the
// party fields, as they were when the read started.
class CFieldsOnlyWindow final : public IMeterWindow {
public:
    // Keeps a reference, not a copy: the names must outlive this window. In Read they belong to
    // the request, which does.
    explicit CFieldsOnlyWindow(const std::array<std::u16string, kPartySize>& party)
        : m_party(party) {}
    void AppendLogLine(const CLogLineText&) override {}
    void RewriteDpsRow(int, std::u16string_view) override {}
    void RewriteTotalsRow(int, std::u16string_view) override {}
    void StartTimer(int) override {}
    void StopTimer(int) override {}
    void ReadPartyName(int member, std::u16string& name) const override {
        // Members are counted from 1, so member 1 is m_party[0].
        name = m_party[static_cast<std::size_t>(member - 1)];
    }
    std::filesystem::path ReadLogPath() const override { return {}; }
    void ShowError(std::u16string_view, std::u16string_view) override {}

private:
    const std::array<std::u16string, kPartySize>& m_party;
};

// Whether the file at `path` is still the one open as `file`, holding at
// least `end` bytes. Where the system gives stamps, the path must name the
// same file; elsewhere a file opened by the path must be as long and hold the
// same bytes before `end`.
bool StillTheSameFile(const std::filesystem::path& path, const CSharedLogFile& file,
                      std::int64_t end) {
    if (file.Size() < end)
        return false;
    if (file.Stamp()) {
        // Compares identity as well as size: after a log is replaced by another under the same
        // name, the open file still reads the old one, but the path leads to a different inode.
        const std::optional<FileStamp> now = CSharedLogFile::StampAt(path);
        return now && now->device == file.Stamp()->device && now->inode == file.Stamp()->inode &&
               now->size >= end;
    }
    const CSharedLogFile again(path);
    if (!again.IsOpen() || again.Size() < end)
        return false;
    constexpr std::int64_t kCompared = 64;
    // Only the last 64 bytes before `end` are compared: an end of 1000 compares bytes 936 to 999.
    // With an end of 40 all 40 are read and the rest of both arrays stays zero, so comparing the
    // whole arrays still works.
    const std::int64_t from = std::max<std::int64_t>(0, end - kCompared);
    std::array<char, kCompared> held{}, named{};
    const auto size = static_cast<std::size_t>(end - from);
    return ReadFully(file, from, std::span(held.data(), size)) == end - from &&
           ReadFully(again, from, std::span(named.data(), size)) == end - from && held == named;
}

} // namespace

// A std::thread destroyed while joinable terminates the program, so the worker is joined here.
// Cancelling first spares the wait for the rest of the log.
CEarlierFightsReader::~CEarlierFightsReader() {
    Cancel();
    Join();
}

void CEarlierFightsReader::Join() {
    if (m_worker.joinable())
        m_worker.join();
}

// Blocks the caller until an earlier worker has ended, which also keeps that worker's fights and
// final state out of the new read.
void CEarlierFightsReader::Start(EarlierFightsRequest request) {
    Cancel();
    Join();
    {
        const std::lock_guard lock(m_mutex);
        m_progress = {};
        m_progress.state = EarlierReadState::Reading;
        m_cut.clear();
    }
    // Cleared only after the join: any earlier, and the old worker could miss its cancellation and
    // read on.
    m_cancel = false;
    // The request moves into the thread's own closure, so the reference Read gets stays valid for
    // the whole run.
    m_worker = std::thread([this, request = std::move(request)] { Read(request); });
}

void CEarlierFightsReader::Cancel() { m_cancel = true; }

// Appends up to `most` fights, oldest first, and leaves the others queued for the next call, so
// the caller can limit its work at one time.
void CEarlierFightsReader::TakeFights(std::vector<FightRecord>& fights, std::size_t most) {
    const std::lock_guard lock(m_mutex);
    const std::size_t count = std::min(most, m_cut.size());
    const auto end = m_cut.begin() + static_cast<std::ptrdiff_t>(count);
    fights.insert(fights.end(), std::make_move_iterator(m_cut.begin()), std::make_move_iterator(end));
    m_cut.erase(m_cut.begin(), end); // moved from: nothing left to free
}

std::size_t CEarlierFightsReader::WaitingFights() const {
    const std::lock_guard lock(m_mutex);
    return m_cut.size();
}

EarlierReadProgress CEarlierFightsReader::Progress() const {
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

// Sets state and failure under one lock, so Progress cannot return the new state with the old
// text.
void CEarlierFightsReader::Finish(EarlierReadState state, std::string failure) {
    const std::lock_guard lock(m_mutex);
    m_progress.state = state;
    m_progress.failure = std::move(failure);
}

void CEarlierFightsReader::Read(const EarlierFightsRequest& request) {
    const CSharedLogFile file(request.path);
    if (!file.IsOpen())
        return Finish(EarlierReadState::CannotRead, file.FailureReason());
    // Without a given end point the size at this moment is used, so lines the game appends during
    // the read stay out of it.
    const std::int64_t end = request.endPoint.value_or(file.Size());
    if (end < 0)
        return Finish(EarlierReadState::CannotRead, "a read failed");
    if (file.Size() < end)
        return Finish(EarlierReadState::FileChanged);
    LogByteRange range;
    // A file that has become shorter than `end` explains the failure better than a read error, so
    // its size is looked at again.
    if (!FindLogRange(file, end, request.bounds, range))
        return Finish(file.Size() < end ? EarlierReadState::FileChanged : EarlierReadState::CannotRead,
                      "a read failed");
    {
        const std::lock_guard lock(m_mutex);
        m_progress.rangeBytes = range.Size();
    }

    CFieldsOnlyWindow window(request.party);
    CCombatMeter meter(window);
    meter.Fights().SetIdleGap(request.idleGap);
    meter.Fights().OnFightEnded([this](const FightRecord& fight) {
        const std::lock_guard lock(m_mutex);
        // The queue is bounded: when it is full, the oldest waiting fight gives way to the new
        // one. The count below still rises, so it can exceed the number of fights collected.
        if (m_cut.size() == kMaxWaitingFights)
            m_cut.pop_front();
        m_cut.push_back(fight);
        ++m_progress.fights;
    });
    bool changed = false;
    const CLogFileSlice slice(file, range);
    ClassifiedReading reading;
    const bool read = ApplyLogFileLines(
        meter, slice, TextEncoding::Cp949, request.threads, reading,
        [&](const ClassifiedReading& soFar) {
            // Called without the mutex held, so the hook may itself ask for Progress or take
            // fights.
            if (request.afterBlock)
                request.afterBlock();
            {
                const std::lock_guard lock(m_mutex);
                m_progress.bytesRead = soFar.bytes;
                m_progress.lines = soFar.lines;
            }
            changed = !StillTheSameFile(request.path, file, range.end);
            // Returning false stops the reading, for a changed file as well as for a cancellation;
            // `changed` tells the two apart afterwards.
            return !changed && !m_cancel;
        },
        request.blockSize);
    // A file shortened under the read ends it early, with no error.
    changed = changed || (read && !reading.stopped && reading.bytes < range.Size());
    // Tested first, because a read stopped over a changed file also has `stopped` set and would
    // otherwise be reported as cancelled.
    if (changed)
        return Finish(EarlierReadState::FileChanged);
    if (!read)
        return Finish(EarlierReadState::CannotRead, "a read failed");
    // m_cancel is looked at once more for a cancellation that came after the last block's check.
    if (reading.stopped || m_cancel)
        return Finish(EarlierReadState::Cancelled);
    // Done before Finish, so that a caller who sees the Done state finds the last fight already
    // queued. A cancelled or failed read does not get here and leaves its unfinished fight out.
    meter.Fights().Stop(); // the fight going on at the end point ends there
    Finish(EarlierReadState::Done);
}

} // namespace tallowick::ui
