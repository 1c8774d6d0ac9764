#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

// Test classes register themselves under their file's base name; one executable
// per test folder runs the class that CTest names on its command line.
using TestFactory = std::function<std::unique_ptr<QObject>()>;

std::map<std::string, TestFactory> &testRegistry();
bool registerTest(const char *file, TestFactory factory);

} // namespace testsupport

#define KESTOVA_TEST_CONCAT2(a, b) a##b
#define KESTOVA_TEST_CONCAT(a, b) KESTOVA_TEST_CONCAT2(a, b)

// Registers a QObject test class: KESTOVA_TEST(ApiClientTest) after its definition.
#define KESTOVA_TEST(TestClass)                                                                              \
    namespace {                                                                                              \
    const bool KESTOVA_TEST_CONCAT(kestovaRegistered_, TestClass)                                            \
        = testsupport::registerTest(__FILE__, [] { return std::unique_ptr<QObject>(new TestClass); });       \
    }
