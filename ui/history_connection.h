#pragma once

#include "earlier_read_choice.h"
#include "meter_controller.h"
#include "meter_settings.h"
#include "meter_window.h"

#include <optional>

namespace tallowick::ui {

// What each toolkit's history window is given when the meter window makes
// it: the remembered layout, the settings told of each change to it, and
// what its read of earlier fights reads (the log in the path field, up to
// where the meter follows it).
template <class HistoryWindow>
void ConnectHistoryWindow(HistoryWindow& history, CMeterController& controller,
                          const std::optional<HistoryLayout>& layout) {
    if (layout)
        history.RestoreLayout(*layout);
    history.OnLayoutChanged([&controller] { controller.OnSettingChanged(); });
    history.SetEarlierRequestMaker([&controller](int choice) {
        return MakeEarlierRequest(controller.Meter(), controller,
                                  controller.IsTimerRunning(TIMER_POLL), choice);
    });
}

} // namespace tallowick::ui
