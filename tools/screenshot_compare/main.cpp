// Lists the screenshots of a test run that differ from the previous run's: the screens a
// change altered, for a developer to look at before submitting. Not a test: a pixel that
// moved is a place to look, never a verdict.
//
//   screenshot_compare [--all] [--pictures FOLDER] PREVIOUS CURRENT
//
// For each PNG under CURRENT (by its path below the folder): "changed" with the number
// of differing pixels and the rectangle around them, or "new" when PREVIOUS lacks it.
// --all also lists the unchanged ones and those only in PREVIOUS ("gone": a test that no
// longer grabs them, or one that did not run this time). The last line counts them. The
// exit code is 0 when it could read both folders, whatever it found. --pictures writes,
// for each changed screen, one picture into FOLDER under the screen's name: the previous
// grab, this run's, and this run's faded with the differing pixels in red, side by side.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextStream>
#include <cstdio>

namespace {

QStringList pngsBelow(const QString &folder)
{
    QStringList found;
    const QDir root(QDir(folder).absolutePath());
    QDirIterator it(root.path(), { QStringLiteral("*.png") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(root.relativeFilePath(it.next()));
    found.sort();
    return found;
}

struct Difference
{
    qint64 pixels = 0;
    QRect where;
    bool sizeChanged = false;
};

Difference compare(const QImage &before, const QImage &after)
{
    Difference difference;
    if (before.size() != after.size()) {
        difference.sizeChanged = true;
        difference.pixels = qint64(after.width()) * after.height();
        difference.where = after.rect();
        return difference;
    }
    const QImage left = before.convertToFormat(QImage::Format_ARGB32);
    const QImage right = after.convertToFormat(QImage::Format_ARGB32);
    int top = -1, bottom = -1, first = left.width(), last = -1;
    for (int y = 0; y < left.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        bool rowDiffers = false;
        for (int x = 0; x < left.width(); ++x) {
            if (a[x] == b[x])
                continue;
            ++difference.pixels;
            rowDiffers = true;
            first = std::min(first, x);
            last = std::max(last, x);
        }
        if (rowDiffers) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (difference.pixels > 0)
        difference.where = QRect(QPoint(first, top), QPoint(last, bottom));
    return difference;
}

// The previous grab, the current one and the current one faded with what differs in red.
QImage sideBySide(const QImage &before, const QImage &after)
{
    const QImage left = before.convertToFormat(QImage::Format_ARGB32);
    const QImage right = after.convertToFormat(QImage::Format_ARGB32);
    QImage marked(right.size(), QImage::Format_ARGB32);
    for (int y = 0; y < right.height(); ++y) {
        const auto *b = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        const auto *a = y < left.height() ? reinterpret_cast<const QRgb *>(left.constScanLine(y)) : nullptr;
        auto *m = reinterpret_cast<QRgb *>(marked.scanLine(y));
        for (int x = 0; x < right.width(); ++x) {
            const bool differs = !a || x >= left.width() || a[x] != b[x];
            const int grey = (qGray(b[x]) + 2 * 255) / 3;
            m[x] = differs ? qRgb(230, 0, 0) : qRgb(grey, grey, grey);
        }
    }
    const int gap = 8;
    QImage picture(left.width() + gap + right.width() + gap + marked.width(),
                   std::max(left.height(), right.height()), QImage::Format_ARGB32);
    picture.fill(qRgb(128, 128, 128));
    QPainter painter(&picture);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + gap, 0, right);
    painter.drawImage(left.width() + gap + right.width() + gap, 0, marked);
    return picture;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the screenshots that differ between two runs of the tests."));
    parser.addHelpOption();
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Also list the unchanged screenshots."));
    parser.addOption(all);
    const QCommandLineOption pictures(
        QStringLiteral("pictures"),
        QStringLiteral("Write each changed screen, before, after and its differences, into <folder>."),
        QStringLiteral("folder"));
    parser.addOption(pictures);
    parser.addPositionalArgument(QStringLiteral("previous"), QStringLiteral("The previous run's folder."));
    parser.addPositionalArgument(QStringLiteral("current"), QStringLiteral("This run's folder."));
    parser.process(app);
    const QStringList folders = parser.positionalArguments();
    QTextStream out(stdout);
    if (folders.size() != 2) {
        std::fputs("screenshot_compare: give the previous run's folder and this run's\n", stderr);
        return 2;
    }
    for (const QString &folder : folders) {
        if (!QDir(folder).exists()) {
            std::fprintf(stderr, "screenshot_compare: no folder %s\n", qPrintable(folder));
            return 2;
        }
    }
    const QString previous = folders.at(0);
    const QString current = folders.at(1);
    const QStringList before = pngsBelow(previous);
    const QStringList after = pngsBelow(current);
    const QSet<QString> beforeSet(before.cbegin(), before.cend());
    const QSet<QString> afterSet(after.cbegin(), after.cend());
    const QString picturesFolder = parser.value(pictures);
    if (!picturesFolder.isEmpty() && !QDir().mkpath(picturesFolder)) {
        std::fprintf(stderr, "screenshot_compare: cannot make %s\n", qPrintable(picturesFolder));
        return 2;
    }

    int changed = 0, added = 0, gone = 0, same = 0;
    for (const QString &name : after) {
        if (!beforeSet.contains(name)) {
            out << "new      " << name << '\n';
            ++added;
            continue;
        }
        const QImage old(QDir(previous).filePath(name));
        const QImage now(QDir(current).filePath(name));
        if (old.isNull() || now.isNull()) {
            out << "unread   " << name << '\n';
            ++changed;
            continue;
        }
        const Difference difference = compare(old, now);
        if (difference.pixels == 0) {
            ++same;
            if (parser.isSet(all))
                out << "same     " << name << '\n';
            continue;
        }
        ++changed;
        const QRect &r = difference.where;
        out << "changed  " << name << "  " << difference.pixels << " pixels";
        if (difference.sizeChanged)
            out << ", size " << old.width() << 'x' << old.height() << " -> " << now.width() << 'x'
                << now.height();
        else
            out << " in " << r.width() << 'x' << r.height() << '+' << r.x() << '+' << r.y();
        out << '\n';
        if (!picturesFolder.isEmpty()) {
            const QString path = QDir(picturesFolder).filePath(name);
            QDir().mkpath(QFileInfo(path).path());
            sideBySide(old, now).save(path);
        }
    }
    for (const QString &name : before) {
        if (!afterSet.contains(name)) {
            if (parser.isSet(all))
                out << "gone     " << name << '\n';
            ++gone;
        }
    }
    out << changed << " changed, " << added << " new, " << gone << " gone, " << same << " the same\n";
    return 0;
}
