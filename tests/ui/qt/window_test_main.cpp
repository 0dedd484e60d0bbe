// The window tests' one main: `window_tests NAME [Qt Test options]` runs the
// test class registered as NAME, on a QApplication set up as QTEST_MAIN sets
// up its own; without a NAME it lists the names.
#include "window_test_main.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

std::map<std::string, WindowTestFactory>& Registry() {
    static std::map<std::string, WindowTestFactory> registry;
    return registry;
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s NAME [Qt Test options]\nNAME is one of:\n", program);
    for (const auto& entry : Registry())
        std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
}

} // namespace

bool RegisterWindowTest(const char* name, WindowTestFactory make) {
    return Registry().emplace(name, make).second;
}

} // namespace tallowick::test

int main(int argc, char** argv) {
    using tallowick::test::Registry;
    if (argc < 2 || !Registry().contains(argv[1]))
        return tallowick::test::Usage(argv[0]);
    // Qt Test reads the options after the name, as if the program were the class's own.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = static_cast<int>(arguments.size());
    QApplication app(count, arguments.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const auto test = Registry().at(argv[1])();
    return QTest::qExec(test.get(), count, arguments.data());
}
