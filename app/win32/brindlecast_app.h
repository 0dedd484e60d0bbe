#pragma once

namespace tallowick::ui {

// The application: it runs the meter window and ends when that closes.
class CBrindlecastApp {
  public:
    // Registers the common controls, then runs the meter window modally for
    // the whole life of the application. Returns false: there is no
    // application message loop to enter after it.
    bool InitInstance();
};

} // namespace tallowick::ui
