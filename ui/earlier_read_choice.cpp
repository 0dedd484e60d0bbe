/*
 * Builds the request for a read of earlier fights from the picked range, the window's path and
 * party fields, and the meter's idle gap and follow point. The request is only filled in here;
 * starting the read is left to the caller.
 */
#include "earlier_read_choice.h"

#include "combat_meter.h"

#include <algorithm>
#include <thread>

namespace tallowick::ui {

namespace {

constexpr EarlierRangeChoice kChoices[] = {
    {u"최근 1시간", 1}, {u"최근 3시간", 3}, {u"최근 6시간", 6}, {u"최근 24시간", 24}, {u"파일 전체", 0},
};

} // namespace

std::span<const EarlierRangeChoice> EarlierRangeChoices() { return kChoices; }

EarlierFightsRequest MakeEarlierRequest(const CCombatMeter& meter, const IMeterWindow& window,
                                        bool following, int choice) {
    EarlierFightsRequest request;
    request.path = window.ReadLogPath();
    const std::int64_t followPoint = meter.Reader().FollowPoint();
    // A negative follow point leaves endPoint unset, so the read runs to the file's end.
    if (following && followPoint >= 0)
        request.endPoint = followPoint;
    const auto index = static_cast<std::size_t>(
        std::clamp<int>(choice, 0, static_cast<int>(std::size(kChoices)) - 1));
    // Choice 2 gives 6 * 3600 = 21600 seconds; 0 hours leaves the bounds as they are.
    if (kChoices[index].hours > 0)
        request.bounds.lastSeconds = kChoices[index].hours * 3600;
    for (int member = 1; member <= kPartySize; ++member)
        window.ReadPartyName(member, request.party[static_cast<std::size_t>(member - 1)]);
    request.idleGap = meter.Fights().IdleGap();
    // As the companion's default: one per processor, up to four.
    request.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return request;
}

} // namespace tallowick::ui
