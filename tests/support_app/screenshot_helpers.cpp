#include "screenshot_helpers.h"

#include "accessibility_walk.h"
#include "services/network/api_client.h"
#include "services/network/http_client.h"
#include "shown_text_checks.h"
#include "support/wait_until.h"
#include "toolkit/network_image_loader.h"
#include "toolkit/provider_scope.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/off_thread.h"
#include "utils/helpers/text_face.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/translation_table.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPointer>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <optional>

namespace testsupport {

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> &allowedStack()
{
    static QList<QStringList> stack;
    return stack;
}

// The language of the nearest localization scope above `widget` (AppLocalizations::provide
// sets it); empty when there is none, as for a gallery of widgets built in one language.
QString scopeLanguage(const QWidget *widget)
{
    for (const QObject *object = widget; object; object = object->parent()) {
        if (object->property("kestovaLocale").isValid())
            return AppLocalizations::of(object).locale();
    }
    return {};
}

} // namespace

AllowShownTexts::AllowShownTexts(QStringList texts)
    : _texts(std::move(texts))
{
    allowedStack().append(_texts);
}

AllowShownTexts::~AllowShownTexts()
{
    allowedStack().removeLast();
}

QStringList AllowShownTexts::all()
{
    QStringList texts;
    for (const QStringList &some : std::as_const(allowedStack()))
        texts += some;
    return texts;
}

bool isRawCode(const QString &text)
{
    static const QRegularExpression code(u"^(?:[a-z]+(?:_[a-z]+)+|[A-Z]+(?:_[A-Z]+)+)$"_s);
    return code.match(text).hasMatch();
}

const QStringList &protocolWordsAllowed()
{
    // Brand names, currencies, units and abbreviations that the interface shows in Latin
    // letters in every language.
    static const QStringList allowed { u"AI"_s,  u"API"_s,  u"COD"_s, u"FAQ"_s, u"FIB"_s, u"GPS"_s, u"IBAN"_s,
                                       u"ID"_s,  u"JSON"_s, u"IQD"_s, u"KYC"_s, u"OK"_s,  u"PDF"_s, u"QR"_s,
                                       u"SKU"_s, u"SMS"_s,  u"URL"_s, u"USD"_s, u"VIP"_s, u"cm"_s,  u"g"_s,
                                       u"kg"_s,  u"km"_s,   u"m"_s,   u"mm"_s,  u"pcs"_s, u"px"_s };
    return allowed;
}

bool isProtocolWord(const QString &text)
{
    // One word of Latin letters all in one case ("pending", "HIGH"): a code of the server
    // shown as it came. Names are capitalised and pass.
    static const QRegularExpression word(u"^(?:[a-z]+|[A-Z]{2,})$"_s);
    return word.match(text).hasMatch() && !protocolWordsAllowed().contains(text);
}

// The first part of `text` (the whole, or a piece between ": ", " • " and brackets)
// that is a raw code or a protocol word; empty when none is.
QString rawCodeInParts(const QString &text)
{
    static const QRegularExpression separators(u"\\s*(?::\\s|•|\\(|\\))\\s*"_s);
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (isRawCode(trimmed) || isProtocolWord(trimmed))
            return trimmed;
    }
    return {};
}

QStringList untranslatedTextsUnder(QWidget *root, const QString &language, const QStringList &allowed)
{
    QString code = language.isEmpty() ? scopeLanguage(root) : language;
    code = code.section(u'_', 0, 0).section(u'-', 0, 0);
    if (!AppLocalizations::isRtl(code))
        return {};
    const TranslationTable &table = TranslationTable::instance();
    const TranslationTable::LanguageMap *english = table.language(u"en"_s);
    const TranslationTable::LanguageMap *own = table.language(code);
    if (!english || !own)
        return {};
    // The English texts of the keys this language words otherwise, and the key of each.
    QHash<QString, QString> englishOnly;
    for (auto it = english->cbegin(); it != english->cend(); ++it) {
        const auto translated = own->constFind(it.key());
        if (translated != own->cend() && translated.value() != it.value() && !it.value().trimmed().isEmpty())
            englishOnly.insert(it.value().trimmed(), it.key());
    }
    QStringList found;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &shown) {
        const QString text = walk::plainShownText(shown);
        if (text.isEmpty() || allowed.contains(text))
            return;
        const auto translated = own->constFind(text);
        if (translated != own->cend() && translated.value() != text)
            found.append(walk::describe(widget) + u": the raw key \""_s + text + u'"');
        else if (isRawCode(text))
            found.append(walk::describe(widget) + u": the raw code \""_s + text + u'"');
        else if (const QString code = rawCodeInParts(text); !code.isEmpty() && !allowed.contains(code))
            found.append(walk::describe(widget) + u": the raw code \""_s + code + u"\" in \""_s + text
                         + u'"');
        else if (const auto key = englishOnly.constFind(text); key != englishOnly.cend())
            found.append(walk::describe(widget) + u": \""_s + text + u"\", the English text of \""_s
                         + key.value() + u'"');
    });
    return found;
}

QStringList unisolatedPhoneNumbers(const QString &shown)
{
    static const QRegularExpression phoneShaped(u"\\+?\\d[\\d \\-]{6,}\\d"_s);
    const auto isInitiator = [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; };
    const QChar popIsolate(0x2069);
    QStringList found;
    for (auto it = phoneShaped.globalMatch(shown); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString number = match.captured();
        const qsizetype digits
            = std::count_if(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
        if (digits < 8 || (!number.startsWith(u'+') && (!number.contains(u' ') || number.contains(u'-'))))
            continue; // a date (and its time), an amount, a plain run of digits: they keep their order
        // The innermost isolate open where the number starts.
        qsizetype opened = -1;
        QList<qsizetype> open;
        for (qsizetype i = 0; i < match.capturedStart(); ++i) {
            if (isInitiator(shown.at(i)))
                open.append(i);
            else if (shown.at(i) == popIsolate && !open.isEmpty())
                open.removeLast();
        }
        if (!open.isEmpty())
            opened = open.last();
        bool leftToRight = false;
        if (opened >= 0 && shown.at(opened).unicode() == 0x2066) {
            leftToRight = true;
        } else if (opened >= 0 && shown.at(opened).unicode() == 0x2068) {
            // A first-strong isolate runs left to right unless its first strong letter
            // is a right-to-left one.
            leftToRight = true;
            for (qsizetype i = opened + 1; i < shown.size() && shown.at(i) != popIsolate; ++i) {
                const QChar::Direction direction = shown.at(i).direction();
                if (direction == QChar::DirL)
                    break;
                if (direction == QChar::DirR || direction == QChar::DirAL) {
                    leftToRight = false;
                    break;
                }
            }
        }
        if (!leftToRight)
            found.append(number);
    }
    return found;
}

QStringList unisolatedPhoneNumbersUnder(QWidget *root, const QString &language)
{
    QString code = language.isEmpty() ? scopeLanguage(root) : language;
    code = code.section(u'_', 0, 0).section(u'-', 0, 0);
    if (!AppLocalizations::isRtl(code))
        return {};
    QStringList found;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &shown) {
        for (const QString &number : unisolatedPhoneNumbers(shown))
            found.append(walk::describe(widget) + u": the number \""_s + number
                         + u"\" is not kept left to right"_s);
    });
    return found;
}

QStringList wordsSplitAcrossFacesUnder(QWidget *root)
{
    QStringList found;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &shown) {
        QString text = shown;
        if (const auto *line = qobject_cast<const QLineEdit *>(widget); line && !line->text().isEmpty())
            text = line->text();
        if (!textface::splitsWords(widget->font(), text))
            return;
        // Painted as the screen paints it: a widget chooses its face when it paints.
        if (!widget->size().isEmpty()) {
            QImage image(widget->size().boundedTo(QSize(2000, 2000)), QImage::Format_ARGB32_Premultiplied);
            widget->render(&image);
        }
        if (textface::splitsWords(widget->font(), text))
            found.append(walk::describe(widget) + u": \""_s + text + u"\" is drawn by more than one face"_s);
    });
    return found;
}

namespace {

// The text items one widget's paint hands its paint engine; nothing is rasterised.
struct DrawnText
{
    QString text;
    bool rightToLeft;
};

class TextItemRecorder final : public QPaintEngine
{
public:
    explicit TextItemRecorder(QList<DrawnText> &drawn)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , _drawn(drawn)
    { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        _drawn.append({ item.text(), item.renderFlags().testFlag(QTextItem::RightToLeft) });
    }
    // The rest of a paint is not looked at.
    void drawRects(const QRect *, int) override { }
    void drawRects(const QRectF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawLines(const QLineF *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawEllipse(const QRect &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawPoints(const QPoint *, int) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { }

private:
    QList<DrawnText> &_drawn;
};

// A paint device of `widget`'s size and resolution that records the text items drawn on it.
class TextItemDevice final : public QPaintDevice
{
public:
    explicit TextItemDevice(const QWidget *widget)
        : _size(widget->size())
        , _dpiX(widget->logicalDpiX())
        , _dpiY(widget->logicalDpiY())
        , _engine(drawn)
    { }

    QList<DrawnText> drawn;

    QPaintEngine *paintEngine() const override { return &_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return _dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return _dpiY;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize _size;
    int _dpiX;
    int _dpiY;
    mutable TextItemRecorder _engine;
};

bool isArabicScriptLetter(char32_t c)
{
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5
        || (c >= 0x06EE && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF);
}

bool isDirectionControl(char32_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The Arabic-script words of `text`: its letters with the marks on them and the zero-width
// joiners between them; direction controls inside a word are left out (they
// do not end it). Anything else ends a word, the zero-width non-joiner too (it keeps two
// letters apart on purpose).
QStringList arabicWordsOf(const QString &text)
{
    QStringList words;
    QString word;
    bool hasLetter = false;
    const auto close = [&] {
        if (hasLetter)
            words.append(word);
        word.clear();
        hasLetter = false;
    };
    for (const char32_t c : text.toUcs4()) {
        if (isArabicScriptLetter(c)) {
            hasLetter = true;
            word.append(QChar::fromUcs4(c));
        } else if (!word.isEmpty() && (QChar::joiningType(c) == QChar::Joining_Transparent || c == 0x200D)) {
            word.append(QChar::fromUcs4(c));
        } else if (!(isDirectionControl(c) && !word.isEmpty())) {
            close();
        }
    }
    close();
    return words;
}

} // namespace

QStringList arabicWordsDrawnWrongUnder(QWidget *root)
{
    QStringList found;
    // A paint may reach more than the widget painted (a face chosen anew changes its size
    // and a list lays out its rows again, deleting some): each widget is held weakly, and
    // only what is in sight is painted.
    QList<QPointer<QWidget>> shownWidgets;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &) { shownWidgets.append(widget); });
    for (const QPointer<QWidget> &held : std::as_const(shownWidgets)) {
        QWidget *widget = held.data();
        if (!widget || !widget->isVisible() || widget->visibleRegion().isEmpty())
            continue;
        QString text = walk::shownText(widget);
        if (const auto *line = qobject_cast<const QLineEdit *>(widget); line && !line->text().isEmpty())
            text = line->text();
        // A rich text's words run on across its tags.
        if (const auto *label = qobject_cast<const QLabel *>(widget); label
            && (label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))))
            text.remove(QRegularExpression(u"<[^>]*>"_s));
        const QStringList words = arabicWordsOf(text);
        if (words.isEmpty())
            continue;
        TextItemDevice device(widget);
        widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        // One line per widget and fault, naming the words.
        QStringList reversed;
        QStringList apart;
        const auto note = [](QStringList &list, const QString &entry) {
            if (!list.contains(entry))
                list.append(entry);
        };
        // An elided text keeps the start or the end of the word it cuts; its ellipsis may
        // come from another face, in an item of its own.
        const bool elided
            = std::any_of(device.drawn.cbegin(), device.drawn.cend(),
                          [](const DrawnText &item) { return item.text.contains(QChar(0x2026)); });
        for (const DrawnText &item : std::as_const(device.drawn)) {
            for (const QString &piece : arabicWordsOf(item.text)) {
                if (!item.rightToLeft) {
                    note(reversed, u"\""_s + piece + u'"');
                    continue;
                }
                if (words.contains(piece))
                    continue;
                const auto whole = std::find_if(words.begin(), words.end(),
                                                [&](const QString &word) { return word.contains(piece); });
                const bool cut = elided && std::any_of(words.begin(), words.end(), [&](const QString &word) {
                                     return word.startsWith(piece) || word.endsWith(piece);
                                 });
                if (whole != words.end() && !cut)
                    note(apart, u"\""_s + piece + u"\" of \""_s + *whole + u'"');
            }
        }
        const QString where = walk::describe(widget) + u": "_s;
        if (!reversed.isEmpty())
            found.append(where + reversed.join(u", "_s)
                         + u" drawn left to right, the letters in reverse order"_s);
        if (!apart.isEmpty())
            found.append(where + apart.join(u", "_s) + u" drawn apart from the rest of the word"_s);
    }
    return found;
}

QString sentenceEndingAtTheWrongEnd(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    static const QString closing = u".!?\u2026\u061F"_s;
    QString laid = text;
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    const auto centre = [&line](qsizetype index) {
        int position = int(index);
        const qreal leading = line.cursorToX(&position, QTextLine::Leading);
        position = int(index);
        return (leading + line.cursorToX(&position, QTextLine::Trailing)) / 2;
    };
    for (qsizetype i = 1; i < laid.size(); ++i) {
        if (!closing.contains(laid.at(i)))
            continue;
        // A mark that ends a sentence: the text, or a word, ends with it.
        if (i + 1 < laid.size() && !laid.at(i + 1).isSpace() && !closing.contains(laid.at(i + 1))
            && laid.at(i + 1).unicode() != 0x2069 && laid.at(i + 1) != QChar::LineSeparator)
            continue;
        qsizetype letter = i - 1;
        while (letter >= 0 && !laid.at(letter).isLetter())
            --letter;
        if (letter < 0 || (i - letter > 1 && !QStringLiteral("\"')»”").contains(laid.at(i - 1))))
            continue;
        const QChar::Direction own = laid.at(letter).direction();
        const bool leftToRight = own == QChar::DirL;
        if (!leftToRight && own != QChar::DirR && own != QChar::DirAL)
            continue;
        const qreal mark = centre(i);
        const qreal last = centre(letter);
        if (leftToRight ? mark < last : mark > last) {
            // The sentence: back to the last letter of the other direction.
            const auto otherDirection = [leftToRight](QChar c) {
                const QChar::Direction d = c.direction();
                return leftToRight ? (d == QChar::DirR || d == QChar::DirAL) : d == QChar::DirL;
            };
            qsizetype start = letter;
            while (start > 0 && !otherDirection(laid.at(start - 1))
                   && laid.at(start - 1) != QChar::LineSeparator)
                --start;
            while (start < letter && !laid.at(start).isLetterOrNumber())
                ++start;
            return laid.mid(start, i - start + 1).trimmed();
        }
    }
    return {};
}

namespace {

// The direction `widget` lays its text `shown` out in: a label's text's own (Qt reads a
// plain text's direction from its first strong letter outside isolates; a selectable
// label's, inside them too), a widget's "paragraphDirection" property where it has one,
// else its layout direction. None for rich text and a field's text (the user's own).
std::optional<Qt::LayoutDirection> paragraphDirection(const QWidget *widget, const QString &shown)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)))
            return std::nullopt;
        // A selectable label lays its text out as a document, whose paragraph takes
        // the first strong letter's direction, inside an isolate or not.
        if (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) {
            for (const QChar c : shown) {
                const QChar::Direction own = c.direction();
                if (own == QChar::DirL || own == QChar::DirR || own == QChar::DirAL)
                    return own == QChar::DirL ? Qt::LeftToRight : Qt::RightToLeft;
            }
        }
        return shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    }
    if (const QVariant own = widget->property("paragraphDirection"); own.isValid())
        return own.value<Qt::LayoutDirection>();
    if (qobject_cast<const QLineEdit *>(widget))
        return std::nullopt;
    return widget->layoutDirection();
}

// The language code of `root`'s grab: `language`, else its scope's; without a region.
QString grabLanguage(QWidget *root, const QString &language)
{
    const QString code = language.isEmpty() ? scopeLanguage(root) : language;
    return code.section(u'_', 0, 0).section(u'-', 0, 0);
}

} // namespace

QStringList sentencesEndingAtTheWrongEndUnder(QWidget *root, const QString &language)
{
    if (!AppLocalizations::isRtl(grabLanguage(root, language)))
        return {};
    QStringList found;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &shown) {
        const std::optional<Qt::LayoutDirection> direction = paragraphDirection(widget, shown);
        if (!direction)
            return;
        const QString sentence = sentenceEndingAtTheWrongEnd(shown, widget->font(), *direction);
        if (!sentence.isEmpty())
            found.append(walk::describe(widget) + u": \""_s + sentence + u"\" ends at the wrong end"_s);
    });
    return found;
}

QString composedLineMisread(const QString &text, const QFont &font, Qt::LayoutDirection paragraph,
                            Qt::LayoutDirection interface)
{
    if (text.contains(u'\n'))
        return {};
    // The parts: what stands between ": ", " • ", " · " and brackets outside isolates.
    // [start, end) without the spaces and controls around it; [outerStart, outerEnd) with
    // its controls (the isolate or mark that sets its direction).
    struct Part
    {
        qsizetype start;
        qsizetype end;
        qsizetype outerStart;
        qsizetype outerEnd;
    };
    QList<Part> parts;
    bool leftToRightLetters = false;
    bool rightToLeftLetters = false;
    int isolates = 0;
    qsizetype start = 0;
    const auto close = [&](qsizetype end) {
        qsizetype outerFrom = start;
        while (outerFrom < end && text.at(outerFrom).isSpace())
            ++outerFrom;
        qsizetype outerTo = end;
        while (outerTo > outerFrom && text.at(outerTo - 1).isSpace())
            --outerTo;
        qsizetype from = outerFrom;
        while (from < outerTo && (text.at(from).isSpace() || text.at(from).category() == QChar::Other_Format))
            ++from;
        qsizetype to = outerTo;
        while (to > from && (text.at(to - 1).isSpace() || text.at(to - 1).category() == QChar::Other_Format))
            --to;
        if (to > from)
            parts.append({ from, to, outerFrom, outerTo });
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Letters, not the marks that only set a direction.
        const bool mark = c.category() == QChar::Other_Format;
        switch (c.direction()) {
        case QChar::DirL:
            leftToRightLetters = leftToRightLetters || !mark;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            rightToLeftLetters = rightToLeftLetters || !mark;
            break;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            isolates = qMax(0, isolates - 1);
            break;
        default:
            break;
        }
        if (isolates > 0)
            continue;
        qsizetype separator = 0;
        if (c == u'(' || c == u')' || c == u'\u2022' || c == u'\u00B7')
            separator = 1;
        else if (c == u':' && i + 1 < text.size() && text.at(i + 1) == u' ')
            separator = 2;
        if (separator == 0)
            continue;
        close(i);
        start = i + separator;
        i = start - 1;
    }
    close(text.size());
    if (parts.size() < 2 || !leftToRightLetters || !rightToLeftLetters)
        return {};

    // The middle of each of the `length` characters of `layout` as its glyphs are placed
    // (a cursor's place is ambiguous where the direction changes; a glyph's is not). The
    // letters of a ligature share its middle; a control, drawn by no glyph, gets none.
    const auto centres = [](const QTextLayout &layout, qsizetype length) {
        QList<qreal> at;
        for (qsizetype i = 0; i < length; ++i) {
            const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
            at.append(runs.isEmpty() ? 0 : runs.first().boundingRect().center().x());
        }
        return at;
    };
    const auto laidOut = [&font](QTextLayout &layout, Qt::LayoutDirection direction) {
        QTextOption option;
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return line;
    };
    // The characters of [from, to) (spaces and controls left out) from the left, as placed
    // at `at`, the centres of the characters from `base` on.
    const auto visualOrder = [&text](const QList<qreal> &at, qsizetype base, qsizetype from, qsizetype to) {
        QList<qsizetype> order;
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (!c.isSpace() && c.category() != QChar::Other_Format)
                order.append(i);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return at.at(a - base) < at.at(b - base); });
        return order;
    };

    // A line that opens with a direction mark says which way it reads; any other reads
    // the interface's way.
    Qt::LayoutDirection reading = interface;
    if (text.startsWith(QChar(0x200F)))
        reading = Qt::RightToLeft;
    else if (text.startsWith(QChar(0x200E)))
        reading = Qt::LeftToRight;

    QTextLayout layout(text, font);
    const QTextLine line = laidOut(layout, paragraph);
    if (!line.isValid())
        return {};
    const QList<qreal> all = centres(layout, text.size());
    qreal previousLeft = 0;
    qreal previousRight = 0;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const Part part = parts.at(p);
        const QString shown = text.mid(part.start, part.end - part.start);
        const QList<qsizetype> order = visualOrder(all, 0, part.start, part.end);
        if (order.isEmpty())
            continue;
        const qreal left = all.at(order.first());
        const qreal right = all.at(order.last());
        // Each part after the one before it, in the line's reading order.
        if (p > 0 && (reading == Qt::RightToLeft ? right > previousLeft : left < previousRight))
            return u"\""_s + shown + u"\" stands out of the reading order"_s;
        previousLeft = left;
        previousRight = right;
        // Each part read as it reads alone, with its own isolate or mark, in its own
        // direction.
        const QString own = text.mid(part.outerStart, part.outerEnd - part.outerStart);
        QTextLayout alone(own, font);
        const QTextLine aloneLine = laidOut(alone, bidicontrols::ownDirection(own, Qt::LeftToRight));
        if (aloneLine.isValid()
            && visualOrder(centres(alone, own.size()), part.outerStart, part.start, part.end) != order)
            return u"\""_s + shown + u"\" is torn by the line around it"_s;
    }
    return {};
}

QStringList composedLinesMisreadUnder(QWidget *root, const QString &language)
{
    const QString code = grabLanguage(root, language);
    if (code.isEmpty())
        return {};
    const Qt::LayoutDirection interface = AppLocalizations::isRtl(code) ? Qt::RightToLeft : Qt::LeftToRight;
    QStringList found;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &shown) {
        const std::optional<Qt::LayoutDirection> direction = paragraphDirection(widget, shown);
        if (!direction)
            return;
        const QString misread = composedLineMisread(shown, widget->font(), *direction, interface);
        if (!misread.isEmpty())
            found.append(walk::describe(widget) + u": in \""_s + walk::plainShownText(shown) + u"\", "_s
                         + misread);
    });
    return found;
}

void waitForQuiet(QWidget *widget)
{
    ProviderScope *scope = ProviderScope::find(widget);
    if (!scope)
        return;
    HttpClient &http = scope->read<ApiClient>().httpClient();
    const NetworkImageLoader &pictures = NetworkImageLoader::instance();
    AppHarness *harness = AppHarness::current();
    const auto quiet = [&] {
        const int held = harness ? harness->backend().heldCount() : 0;
        return http.runningExchanges() + pictures.activeDownloads() <= held && pictures.activeDecodes() == 0
            && offThreadWorkRunning() == 0;
    };
    // Where the pointer last rested says nothing of the page: no control is grabbed
    // lit up as under the mouse.
    QWidget *window = widget->window();
    for (QWidget *each : window->findChildren<QWidget *>()) {
        if (!each->testAttribute(Qt::WA_UnderMouse))
            continue;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(each, &leave);
        each->setAttribute(Qt::WA_UnderMouse, false);
        each->update();
    }
    // What an answer asks for (a rebuild, a first frame, a paint) may ask for more (the
    // next list, the pictures now in sight): quiet once a few turns start nothing.
    const QDeadlineTimer deadline(std::chrono::seconds(3));
    for (;;) {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        if (quiet() || deadline.hasExpired())
            return;
        (void)waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return quiet();
            },
            std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
    }
}

void checkShownTexts(QWidget *root, const QString &language, std::source_location where)
{
    const QStringList found = untranslatedTextsUnder(root, language, AllowShownTexts::all())
        + unisolatedPhoneNumbersUnder(root, language) + wordsSplitAcrossFacesUnder(root)
        + sentencesEndingAtTheWrongEndUnder(root, language) + composedLinesMisreadUnder(root, language)
        + arabicWordsDrawnWrongUnder(root);
    if (found.isEmpty())
        return;
    const QString shownIn = language.isEmpty() ? scopeLanguage(root) : language;
    QTest::qFail(
        qPrintable(u"Untranslated or misordered texts in the %1 grab:\n"_s.arg(shownIn) + found.join(u'\n')),
        where.file_name(), int(where.line()));
}

} // namespace testsupport
