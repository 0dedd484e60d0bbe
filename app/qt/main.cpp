/*
 * Constructs the application, runs its dialog to the end and returns 0.
 */
#include "brindlecast_app.h"

int main(int argc, char** argv) {
    tallowick::ui::CBrindlecastApp theApp(argc, argv);
    theApp.InitInstance();
    return 0;
}
