#pragma once

#include "wait_until.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <source_location>
#include <stdexcept>

class QAbstractButton;

namespace testsupport {

// Thrown after a helper has reported a test failure, to stop the test function.
class TestAbort : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reports a failure at the caller's place and stops the test function.
[[noreturn]] void failTest(const QString &message,
                           std::source_location where = std::source_location::current());

// `shown` as its reader reads it: without the first-strong isolates set around the data of
// a composed line and the direction mark that opens such a line. Other isolates (a phone
// number kept left to right) stay. The grabs check where the data stands; a test of what
// a line says compares its words.
QString readText(const QString &shown);

QObject *findObject(const QObject *root, const QString &objectName, const char *typeName,
                    const std::function<QObject *(QObject *)> &cast, std::source_location where);

// The descendant of `root` with that objectName and type T; fails the test, naming
// what was missing, when there is none.
template<typename T = QWidget>
T *findChild(const QObject *root, const QString &objectName,
             std::source_location where = std::source_location::current())
{
    return static_cast<T *>(findObject(
        root, objectName, T::staticMetaObject.className(),
        [](QObject *candidate) -> QObject * { return qobject_cast<T *>(candidate); }, where));
}

// Whether such a descendant exists (for "is not shown" checks).
template<typename T = QWidget> bool hasChild(const QObject *root, const QString &objectName)
{
    return root->findChild<T *>(objectName) != nullptr;
}

// A left click in the middle of the widget, as a user makes it: nothing happens
// when the widget is disabled.
void click(QWidget *widget);
void click(const QObject *root, const QString &objectName,
           std::source_location where = std::source_location::current());

// Focuses the widget (a line edit, text edit...), removes its text when asked, and
// types `text` key by key, so the edit signals fire as for a user. Any script.
void typeText(QWidget *widget, const QString &text, bool replace = true);
void typeText(const QObject *root, const QString &objectName, const QString &text, bool replace = true,
              std::source_location where = std::source_location::current());

// Where tests leave what they make for people to look at (screenshots) or for later tests
// of the run: $KESTOVA_TEST_OUTPUT, or a folder under the temporary folder; made when
// missing.
QString testOutputFolder();

// Shows the widget when hidden, waits for it to be quiet when a grab wait is set, lets
// the event loop turn, and saves it as
// $KESTOVA_TEST_OUTPUT/<name>.png (or under the temporary folder); returns the path.
// Then runs the grab check, when one is set, on the widget in `language` (empty: the
// language the widget shows); the check reports what it finds as the caller's failure
// and the path is returned all the same.
QString grabToPng(QWidget *widget, const QString &name,
                  std::source_location where = std::source_location::current());
QString grabToPng(QWidget *widget, const QString &name, const QString &language,
                  std::source_location where = std::source_location::current());

// What every grab also looks at. The application's test executables set one that reads the
// texts on screen (tests/support_app/screenshot_helpers.h).
using GrabCheck = void (*)(QWidget *widget, const QString &language, std::source_location where);
void setGrabCheck(GrabCheck check);

// What every grab waits for first, so that two runs grab the same picture: the
// application's test executables set one that waits until no load runs that the test
// does not hold (tests/support_app/screenshot_helpers.h).
using GrabWait = void (*)(QWidget *widget);
void setGrabWait(GrabWait wait);

} // namespace testsupport
