#include "test_registry.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testsupport {

std::map<std::string, TestFactory> &testRegistry()
{
    static std::map<std::string, TestFactory> registry;
    return registry;
}

bool registerTest(const char *file, TestFactory factory)
{
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    testRegistry()[name] = std::move(factory);
    return true;
}

} // namespace testsupport

namespace {

// Under a sanitizer a crash is reported by the sanitizer itself, with the stack of the
// fault, and the test ends at once. Qt Test's own crash handler would take the signal
// first and attach a debugger to print the stack: on a large test executable under a
// loaded machine that took longer than the test's time-out, and the crash showed as a
// time-out without a stack.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerReportsCrashes = true;
#else
constexpr bool sanitizerReportsCrashes = false;
#endif

char noCrashHandler[] = "-nocrashhandler";

int runTest(QObject *test, int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (sanitizerReportsCrashes)
        args.insert(args.begin() + 1, noCrashHandler);
    return QTest::qExec(test, int(args.size()), args.data());
}

} // namespace

// Usage: <folder>_tests [--list] [test_name [Qt Test options...]]
// Without a name every registered test class runs in turn.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestova-tests"));
    QApplication::setOrganizationName(QStringLiteral("kestova-tests"));
    // A text field's caret stands instead of blinking, so that a screenshot of a focused
    // field is the same in every run.
    QApplication::setCursorFlashTime(0);

    auto &registry = testsupport::testRegistry();
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto &[name, factory] : registry)
            std::printf("%s\n", name.c_str());
        return 0;
    }

    if (argc > 1 && argv[1][0] != '-') {
        const auto it = registry.find(argv[1]);
        if (it == registry.end()) {
            std::fprintf(stderr, "no test named %s\n", argv[1]);
            return 2;
        }
        std::vector<char *> args { argv[0] };
        for (int i = 2; i < argc; ++i)
            args.push_back(argv[i]);
        auto test = it->second();
        return runTest(test.get(), int(args.size()), args.data());
    }

    int failures = 0;
    for (const auto &[name, factory] : registry) {
        auto test = factory();
        failures += runTest(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
