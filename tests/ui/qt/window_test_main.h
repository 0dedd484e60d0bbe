#pragma once

#include <QObject>

#include <memory>

// The window tests are one program: each test class registers itself under
// its file's name, and one run runs one class, the one its first argument
// names (window_test_main.cpp). A program per class would cost a link and a
// moc run per class in every build, for the same tests.
namespace tallowick::test {

using WindowTestFactory = std::unique_ptr<QObject> (*)();

// Returns true, so that a registration can initialise a constant.
bool RegisterWindowTest(const char* name, WindowTestFactory make);

} // namespace tallowick::test

// In place of QTEST_MAIN(TestClass): registers TestClass under `name`.
#define TALLOWICK_WINDOW_TEST(TestClass, name)                                           \
    namespace {                                                                          \
    const bool kRegistered##TestClass = ::tallowick::test::RegisterWindowTest(           \
        name, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); }); \
    }
