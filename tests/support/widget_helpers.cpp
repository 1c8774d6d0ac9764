/*
 * Finds widgets by object name, sends them clicks and key presses, and saves pictures of them for
 * tests. A failed lookup records a test failure at the caller's line and then throws, so callers
 * need not check for null. A screenshot shows the widget, runs an optional wait hook, handles
 * pending events, writes the PNG and then runs an optional check hook. The two hooks are shared by
 * the whole process and stay set until replaced.
 */
#include "widget_helpers.h"

#include "screenshot_png.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QTextBoundaryFinder>

namespace testsupport {

// qFail only records the failure and returns; the exception is what stops the caller. findObject
// relies on this never returning.
void failTest(const QString &message, std::source_location where)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
    throw TestAbort(message.toStdString());
}

// Searches all descendants of root, but not root itself. Several objects may share a name: the
// first one that `cast` accepts is returned, and one of another type is remembered only to give a
// clearer message.
QObject *findObject(const QObject *root, const QString &objectName, const char *typeName,
                    const std::function<QObject *(QObject *)> &cast, std::source_location where)
{
    if (!root)
        failTest(QStringLiteral("No root to look for \"%1\" in").arg(objectName), where);
    QObject *wrongType = nullptr;
    for (QObject *candidate : root->findChildren<QObject *>(objectName)) {
        if (QObject *found = cast(candidate))
            return found;
        wrongType = candidate;
    }
    if (wrongType)
        failTest(QStringLiteral("\"%1\" under %2 is a %3, not a %4")
                     .arg(objectName, QString::fromLatin1(root->metaObject()->className()),
                          QString::fromLatin1(wrongType->metaObject()->className()),
                          QString::fromLatin1(typeName)),
                 where);
    failTest(QStringLiteral("No %1 named \"%2\" under %3 \"%4\"")
                 .arg(QString::fromLatin1(typeName), objectName,
                      QString::fromLatin1(root->metaObject()->className()), root->objectName()),
             where);
}

// Gives the text without the invisible marks put around it for display: a leading direction mark,
// and first-strong isolates (U+2068) with their closing U+2069. Other isolates stay whole. For
// example, U+2067 U+2068 A U+2069 U+2069 becomes U+2067 A U+2069, since the inner closing mark
// pairs with the dropped opening one.
QString readText(const QString &shown)
{
    QString text;
    text.reserve(shown.size());
    // For each isolate or embedding open: whether it is a first-strong isolate (dropped
    // with its closing mark).
    QList<bool> open;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        // Only a mark at the very start is dropped; one further in belongs to the text.
        if (i == 0 && (c == QChar(0x200E) || c == QChar(0x200F)))
            continue;
        if (c == QChar(0x2068)) {
            open.append(true);
            continue;
        }
        // These are kept, but must be noted so that their closing mark is not taken for that of a
        // dropped isolate.
        if (c == QChar(0x2066) || c == QChar(0x2067))
            open.append(false);
        // takeLast removes the innermost entry whether or not the mark is dropped, which keeps the
        // nesting right. A closing mark with nothing open is kept.
        if (c == QChar(0x2069) && !open.isEmpty() && open.takeLast())
            continue;
        text.append(c);
    }
    return text;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The lookup fails at the caller's line if the name is missing, so a null widget never reaches the
// click.
void click(const QObject *root, const QString &objectName, std::source_location where)
{
    click(findChild<QWidget>(root, objectName, where));
}

void typeText(QWidget *widget, const QString &text, bool replace)
{
    widget->setFocus(Qt::OtherFocusReason);
    // Clearing goes through key events too, so the widget reacts as it does to a user. With an
    // empty text this clears the field and types nothing.
    if (replace) {
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Delete);
    }
    // One key event per user-perceived character, so scripts beyond Latin-1 and
    // surrogate pairs arrive whole (QTest::keyClicks handles Latin-1 only).
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each turn takes the text between two boundaries; the finder returns -1 once it is past the
    // end.
    while (graphemes.toNextBoundary() != -1) {
        QString piece = text.mid(start, graphemes.position() - start);
        start = graphemes.position();
        int key = int(Qt::Key_unknown);
        // A Return key carries a carriage return as its text, not a line feed.
        if (piece == u"\n") {
            key = Qt::Key_Return;
            piece = QStringLiteral("\r");
        } else if (piece.size() == 1 && piece[0].unicode() >= 0x20 && piece[0].unicode() < 0x7f) {
            // Qt's key codes for letters are those of the capitals: "a" is sent as Key_A with the
            // text "a". Other characters keep Key_unknown and are carried by the text alone.
            key = piece[0].toUpper().unicode();
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, piece);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, piece);
        QApplication::sendEvent(widget, &release);
    }
}

void typeText(const QObject *root, const QString &objectName, const QString &text, bool replace,
              std::source_location where)
{
    typeText(findChild<QWidget>(root, objectName, where), text, replace);
}

namespace {

// Returns a reference so that setGrabCheck can assign to it; null means that no check runs.
GrabCheck &grabCheck()
{
    static GrabCheck check = nullptr;
    return check;
}

} // namespace

void setGrabCheck(GrabCheck check)
{
    grabCheck() = check;
}

namespace {

GrabWait &grabWait()
{
    static GrabWait wait = nullptr;
    return wait;
}

} // namespace

// The hook runs before each later grab, ahead of event handling; null turns it off.
void setGrabWait(GrabWait wait)
{
    grabWait() = wait;
}

// Creates the folder when needed, so a caller can write into it straight away. Without the
// environment variable it lies in the system's temporary folder.
QString testOutputFolder()
{
    QString folder = qEnvironmentVariable("KESTOVA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("kestova-test-output"));
    QDir().mkpath(folder);
    return folder;
}

namespace {

// What `widget` shows. A window is read where the platform keeps what it last put on
// screen (the test platform keeps it as an image in memory): painting the whole window
// again into a new image of its own, as QWidget::grab does, doubled the cost of a
// screenshot, and a window whose events were handled has nothing left to paint.
QImage shownImage(QWidget *widget)
{
    // A child widget has no picture of its own in the store, which holds the whole window, so only
    // windows are read this way.
    QBackingStore *store = widget->isWindow() ? widget->backingStore() : nullptr;
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // The cast below is valid only for a device that is an image.
    if (device && device->devType() == QInternal::Image) {
        const QImage &shown = *static_cast<QImage *>(device);
        // The store counts device pixels: a 120 by 80 window at a ratio of 2 needs 240 by 160.
        // With any other size the store does not match the widget, and it is painted anew below.
        if (shown.size() == widget->size() * widget->devicePixelRatio())
            return shown;
    }
    return widget->grab().toImage();
}

} // namespace

QString grabToPng(QWidget *widget, const QString &name, std::source_location where)
{
    return grabToPng(widget, name, QString(), where);
}

QString grabToPng(QWidget *widget, const QString &name, const QString &language, std::source_location where)
{
    // A widget shown here stays visible after the grab.
    if (!widget->isVisible())
        widget->show();
    if (GrabWait wait = grabWait())
        wait(widget);
    // Must come before shownImage, which may read what was last painted: changes still pending,
    // including those made by the wait hook, are painted here.
    QCoreApplication::processEvents();
    const QString path = QDir(testOutputFolder()).filePath(name + QStringLiteral(".png"));
    // A failed write gives a warning and an empty path, and skips the check hook.
    if (!writeScreenshotPng(shownImage(widget), path)) {
        qWarning("grabToPng: cannot write %s", qPrintable(path));
        return {};
    }
    // Runs after the write, so the picture is on disk even if the check fails the test.
    if (GrabCheck check = grabCheck())
        check(widget, language, where);
    return path;
}

} // namespace testsupport
