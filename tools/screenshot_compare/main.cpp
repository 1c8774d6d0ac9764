// Lists the screenshots of a test run that differ from the previous run's: the screens a
// change altered, for a developer to look at before submitting. Not a test: a pixel that
// moved is a place to look, never a verdict.
//
//   screenshot_compare [--all] PREVIOUS CURRENT
//
// For each PNG under CURRENT (by its path below the folder): "changed" with the number
// of differing pixels and the rectangle around them, or "new" when PREVIOUS lacks it;
// then "gone" for each one only in PREVIOUS. --all also lists the unchanged ones. The
// last line counts them. The exit code is 0 when it could read both folders, whatever it
// found.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QSet>
#include <QTextStream>
#include <cstdio>

namespace {

QStringList pngsBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, { QStringLiteral("*.png") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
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
    }
    for (const QString &name : before) {
        if (!afterSet.contains(name)) {
            out << "gone     " << name << '\n';
            ++gone;
        }
    }
    out << changed << " changed, " << added << " new, " << gone << " gone, " << same << " the same\n";
    return 0;
}
