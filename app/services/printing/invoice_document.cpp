#include "services/printing/invoice_document.h"

#include "utils/helpers/bundled_font.h"
#include "utils/helpers/money_formatter.h"
#include "utils/helpers/text_face.h"
#include "utils/localization/app_localizations.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

using namespace Qt::StringLiterals;

// Outside any namespace, as Q_INIT_RESOURCE requires; the fonts live in a static library.
static void initInvoiceFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

// The invoice's own colours: a printed page keeps the same look in every theme.
const QColor teal(0x00, 0x79, 0x6B);
const QColor grey(0x75, 0x75, 0x75);
const QColor lightTeal(0xE0, 0xF2, 0xF1);
const QColor discountRed(0xF4, 0x43, 0x36);
const QColor totalRule(0xBD, 0xBD, 0xBD);
const QColor footerRule(0xE0, 0xE0, 0xE0);
const QColor ink(0x00, 0x00, 0x00);

// Points: the writer draws at 72 dots per inch, so one unit is one point.
constexpr int resolution = 72;
constexpr qreal pageMargin = 56.69; // 2 cm
constexpr qreal padding = 16;
constexpr qreal defaultSize = 12;
constexpr qreal cellPadding = 6;
constexpr qreal cellBorder = 1;

const QString brand = u"KESTOVA"_s;

// The families of the bundled Cairo and Vazirmatn, or the writer's Helvetica when the
// files cannot be loaded (Arabic then cannot be shown, but the invoice is still made).
// Cairo draws the invoice; Vazirmatn draws a text whole when it holds a Kurdish letter
// Cairo lacks (ڕ ڵ ۆ ێ ە), so that the words of a Kurdish name or note join.
QStringList invoiceFamilies()
{
    static const QStringList families = [] {
        initInvoiceFontResource();
        QStringList found;
        for (const char *file : { ":/fonts/Cairo-Regular.ttf", ":/fonts/Cairo-Bold.ttf",
                                  ":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf" }) {
            const QString path = QString::fromLatin1(file);
            if (!QFile::exists(path))
                continue;
            const int id = addBundledFont(path);
            if (id < 0)
                continue;
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                if (!found.contains(family))
                    found.append(family);
            }
        }
        return found.isEmpty() ? QStringList { u"Helvetica"_s } : found;
    }();
    return families;
}

struct Style
{
    qreal size = defaultSize;
    bool bold = false;
    QColor color = ink;
    bool rtl = false;
};

bool hasRightToLeftLetters(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

// The font `text` is drawn in: one face for all its letters. Shaped, Cairo's dollar sign
// reaches the PDF without its text mapping, so copying, searching and screen readers
// would find no currency; a text without right-to-left letters needs no shaping, and
// unshaped the sign keeps it.
QFont fontOf(const Style &style, const QString &text = QString())
{
    QFont font;
    font.setFamilies(invoiceFamilies());
    font.setPointSizeF(style.size);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    font.setKerning(true);
    if (text.contains(QLatin1Char('$')) && !hasRightToLeftLetters(text))
        font.setStyleStrategy(QFont::PreferNoShaping);
    return textface::forText(font, text);
}

// The character the writer's text layer gives back for each glyph of `face`: the first one
// of the face's character table that maps to it, as the writer looks it up when it embeds
// the face. A glyph no character maps to (a ligature of the face's own, a joined form that
// has no character) has none.
const QHash<quint32, char32_t> &charactersOfGlyphs(const QRawFont &face)
{
    static QHash<QString, QHash<quint32, char32_t>> faces;
    const QString key = face.familyName() + u'/' + face.styleName();
    auto it = faces.find(key);
    if (it != faces.end())
        return *it;
    QList<QChar> characters;
    characters.reserve(0x10000);
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (!QChar::isSurrogate(c))
            characters.append(QChar(c));
    }
    QList<quint32> glyphs(characters.size());
    int count = int(characters.size());
    face.glyphIndexesForChars(characters.constData(), count, glyphs.data(), &count);
    QHash<quint32, char32_t> characterOf;
    for (int i = 0; i < count; ++i) {
        if (glyphs.at(i) != 0 && !characterOf.contains(glyphs.at(i)))
            characterOf.insert(glyphs.at(i), characters.at(i).unicode());
    }
    return *faces.insert(key, characterOf);
}

// The letters of a text as a reader of the text layer compares them: a ligature's character
// stands for its letters (as copying and searching take it), without spaces and the
// invisible marks of direction and joining, in no particular order.
QString lettersOf(const QString &text)
{
    QString letters;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (!c.isSpace() && c.category() != QChar::Other_Format)
            letters.append(c);
    }
    std::sort(letters.begin(), letters.end());
    return letters;
}

// Whether the glyphs `layout` shaped its text into read back as the text's letters.
bool readsBack(const QTextLayout &layout)
{
    QString back;
    for (int i = 0; i < layout.lineCount(); ++i) {
        for (const QGlyphRun &run : layout.lineAt(i).glyphRuns()) {
            const QHash<quint32, char32_t> &characterOf = charactersOfGlyphs(run.rawFont());
            for (const quint32 glyph : run.glyphIndexes()) {
                const char32_t character = characterOf.value(glyph);
                if (character == 0)
                    return false;
                back.append(QChar(character));
            }
        }
    }
    return lettersOf(back) == lettersOf(layout.text());
}

// Draws texts and rules on the pages and knows where the next block goes.
class Canvas
{
public:
    explicit Canvas(QPdfWriter &writer)
        : _writer(writer)
        , _painter(&writer)
    {
        const QRectF paintable = writer.pageLayout().paintRect(QPageLayout::Point);
        _left = padding;
        _top = padding;
        _width = paintable.width() - 2 * padding;
        _bottom = paintable.height() - padding;
        y = _top;
    }

    qreal left() const { return _left; }
    qreal width() const { return _width; }
    qreal bottom() const { return _bottom; }
    qreal room() const { return _bottom - y; }

    void newPage()
    {
        _writer.newPage();
        y = _top;
    }

    qreal height(const QString &text, const Style &style, qreal width) const
    {
        const QFontMetricsF metrics(fontOf(style, text), &_writer);
        if (text.isEmpty())
            return metrics.height();
        const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
        return qMax(box.height(), metrics.height());
    }

    qreal advance(const QString &text, const Style &style) const
    {
        return QFontMetricsF(fontOf(style, text), &_writer).horizontalAdvance(text);
    }

    // Draws `text` in the box, wrapped to its width; `align` is absolute (left or right).
    void text(const QRectF &box, const QString &text, const Style &style, Qt::Alignment align)
    {
        const Qt::Alignment vertical = (align & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignTop;
        QTextOption option(align | vertical | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // A right-to-left text (an Arabic name, title or note) is laid out right to left; a
        // bilingual line that opens in English keeps its English order, the Arabic words in
        // it still shaped and ordered right to left.
        option.setTextDirection(style.rtl && text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        const QFont font = fontOf(style, text);
        // Broken at its new lines as drawText() breaks it.
        QString lines = text;
        lines.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(lines, font, &_writer);
        QTextOption laidOut = option;
        laidOut.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        layout.setTextOption(laidOut);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        if (!readsBack(layout)) {
            _textWithLetterLayer(box, layout, height, style.color, option);
            return;
        }
        _painter.setFont(font);
        _painter.setPen(style.color);
        _painter.drawText(box, text, option);
    }

    // One block of text at the current line, `width` wide from `x`; moves below it.
    qreal line(qreal x, qreal width, const QString &content, const Style &style, Qt::Alignment align)
    {
        const qreal h = height(content, style, width);
        text(QRectF(x, y, width, h), content, style, align);
        return h;
    }

    void rule(qreal x, qreal yAt, qreal width, qreal thickness, const QColor &color)
    {
        _painter.fillRect(QRectF(x, yAt, width, thickness), color);
    }

    void cell(const QRectF &box, const QColor *fill)
    {
        if (fill)
            _painter.fillRect(box, *fill);
        QPen pen(ink);
        pen.setWidthF(cellBorder);
        _painter.setPen(pen);
        _painter.setBrush(Qt::NoBrush);
        _painter.drawRect(box);
    }

    qreal y = 0;

private:
    // A text whose glyphs do not all read back as its letters (a ligature of a face, "سن"
    // or "الله" in Cairo, a joined Kurdish letter) is drawn as the outlines of its shaped
    // glyphs, with its letters beneath them in an invisible ink. Each letter (with its
    // marks) alone takes a form the character table has, squeezed or stretched to its
    // share of the glyph it was shaped into, so that the letters of a word abut as the
    // glyphs do and the text reads back whole when copied or searched.
    void _textWithLetterLayer(const QRectF &box, const QTextLayout &layout, qreal height, const QColor &color,
                              const QTextOption &option)
    {
        const QString text = layout.text();
        const QFont font = layout.font();
        qreal top = box.top();
        if (option.alignment() & Qt::AlignBottom)
            top = box.bottom() - height;
        else if (option.alignment() & Qt::AlignVCenter)
            top = box.top() + (box.height() - height) / 2;

        QColor invisible = color;
        invisible.setAlpha(0);
        const QFontMetricsF metrics(font, &_writer);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            qreal dx = 0;
            if (option.alignment() & Qt::AlignRight)
                dx = box.width() - line.naturalTextWidth();
            else if (option.alignment() & Qt::AlignHCenter)
                dx = (box.width() - line.naturalTextWidth()) / 2;
            const QPointF origin(box.left() + dx, top);
            QPainterPath outlines;
            for (const QGlyphRun &run : line.glyphRuns()) {
                const QRawFont face = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype g = 0; g < glyphs.size(); ++g)
                    outlines.addPath(face.pathForGlyph(glyphs.at(g)).translated(origin + positions.at(g)));
            }
            _painter.fillPath(outlines, color);

            _painter.setFont(font);
            _painter.setPen(invisible);
            const qreal baseline = top + line.y() + line.ascent();
            const int lineEnd = line.textStart() + line.textLength();
            graphemes.setPosition(line.textStart());
            for (int at = line.textStart(); at < lineEnd;) {
                const int next
                    = qMin<int>(lineEnd, graphemes.toNextBoundary() < 0 ? lineEnd : graphemes.position());
                const QString letter = text.mid(at, next - at);
                const auto [from, to] = _letterSpan(line, at, next);
                at = next;
                if (letter.at(0).isSpace() || letter.at(0).category() == QChar::Other_Format)
                    continue;
                const qreal room = qAbs(to - from);
                const qreal own = metrics.horizontalAdvance(letter);
                if (room <= 0 || own <= 0)
                    continue;
                _painter.save();
                _painter.translate(origin.x() + qMin(from, to), baseline);
                _painter.scale(room / own, 1);
                _painter.drawText(QPointF(0, 0), letter);
                _painter.restore();
            }
        }
    }

    // Where the letter from `at` to `next` stands on `line`: from its leading edge to its
    // trailing one, or, inside a glyph that stands for several letters (the trailing edges
    // of the two are the glyph's one), to the next letter's leading edge: Qt places the
    // cursor inside such a glyph by shares, but gives each letter the glyph's trailing edge.
    static std::pair<qreal, qreal> _letterSpan(const QTextLine &line, int at, int next)
    {
        const auto edge
            = [&line](int position, QTextLine::Edge which) { return line.cursorToX(&position, which); };
        const qreal from = edge(at, QTextLine::Leading);
        const qreal to = edge(at, QTextLine::Trailing);
        if (next < line.textStart() + line.textLength() && qAbs(edge(next, QTextLine::Trailing) - to) < 0.01)
            return { from, edge(next, QTextLine::Leading) };
        return { from, to };
    }

    QPdfWriter &_writer;
    QPainter _painter;
    qreal _left = 0;
    qreal _top = 0;
    qreal _width = 0;
    qreal _bottom = 0;
};

QString firstEight(const QString &id)
{
    return id.left(8);
}

struct Money
{
    QString currency;
    QString language;
    QString operator()(qint64 amount) const { return MoneyFormatter::format(amount, currency, language); }
};

// The items table: four columns in the ratio 3 : 1.2 : 0.8 : 1.2, a header row on light
// teal, every cell bordered and padded; the header row comes again at the top of every
// further page.
class ItemsTable
{
public:
    ItemsTable(Canvas &canvas, const Money &money)
        : _canvas(canvas)
        , _money(money)
    {
        const qreal unit = canvas.width() / (3 + 1.2 + 0.8 + 1.2);
        _widths = { 3 * unit, 1.2 * unit, 0.8 * unit, 1.2 * unit };
    }

    void draw(const QList<OrderItemModel> &items)
    {
        _header();
        for (const OrderItemModel &item : items) {
            const QStringList cells { item.titleSnapshot, _money(item.unitPriceMinor),
                                      QString::number(item.quantity), _money(item.lineTotalMinor) };
            const Style plain { .size = 10 };
            const Style title { .size = 10, .rtl = true };
            const qreal h = _rowHeight(cells, { title, plain, plain, plain });
            // A row that does not fit goes to the next page, under the header again; a
            // row taller than a whole page is drawn where it starts.
            if (h > _canvas.room() && _canvas.y > _headerBottom) {
                _canvas.newPage();
                _header();
            }
            _row(cells, { title, plain, plain, plain }, h, nullptr,
                 { item.titleSnapshot.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft, Qt::AlignLeft,
                   Qt::AlignLeft, Qt::AlignLeft });
        }
    }

private:
    void _header()
    {
        const QStringList cells { u"Item / المنتج"_s, u"Price / السعر"_s, u"Qty / الكمية"_s,
                                  u"Total / المجموع"_s };
        const Style heading { .size = 10, .bold = true, .rtl = true };
        const QList<Style> styles { heading, heading, heading, heading };
        const qreal h = _rowHeight(cells, styles);
        _row(cells, styles, h, &lightTeal, { Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft });
        _headerBottom = _canvas.y;
    }

    qreal _rowHeight(const QStringList &cells, const QList<Style> &styles) const
    {
        qreal tallest = 0;
        for (int i = 0; i < cells.size(); ++i)
            tallest
                = qMax(tallest, _canvas.height(cells.at(i), styles.at(i), _widths.at(i) - 2 * cellPadding));
        return tallest + 2 * cellPadding;
    }

    void _row(const QStringList &cells, const QList<Style> &styles, qreal h, const QColor *fill,
              const QList<Qt::Alignment> &aligns)
    {
        qreal x = _canvas.left();
        for (int i = 0; i < cells.size(); ++i) {
            const QRectF box(x, _canvas.y, _widths.at(i), h);
            _canvas.cell(box, fill);
            _canvas.text(box.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding), cells.at(i),
                         styles.at(i), aligns.at(i));
            x += _widths.at(i);
        }
        _canvas.y += h;
    }

    Canvas &_canvas;
    const Money &_money;
    QList<qreal> _widths;
    qreal _headerBottom = 0;
};

} // namespace

QString InvoiceDocument::fileName(const OrderModel &order)
{
    return u"invoice_"_s + firstEight(order.id) + u".pdf"_s;
}

QString InvoiceDocument::addressLine(const OrderModel &order)
{
    QStringList parts;
    for (const char *key : { "city", "district", "street", "building" }) {
        const QJsonValue value = order.deliveryAddressSnapshot.value(QLatin1String(key));
        const QString text = value.isString() ? value.toString()
            : value.isDouble()                ? value.toVariant().toString()
                                              : QString();
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(u", "_s);
}

QByteArray InvoiceDocument::render(const OrderModel &order, const QString &languageCode)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin),
                                         QPageLayout::Point));
        writer.setCreator(QString());
        writer.setTitle(QString());

        Canvas canvas(writer);
        const Money money { order.currency, languageCode };
        const qreal left = canvas.left();
        const qreal width = canvas.width();
        const QString appName = AppLocalizations(u"ar"_s).t(u"app_name"_s);

        // 1. Header: the brand at the start, the document and its order number at the end.
        {
            const qreal half = width / 2;
            const qreal top = canvas.y;
            qreal startHeight
                = canvas.line(left, half, brand + u" / "_s + appName,
                              { .size = 20, .bold = true, .color = teal, .rtl = true }, Qt::AlignLeft);
            canvas.y += startHeight + 4;
            startHeight += 4
                + canvas.line(left, half, u"Iraqi Multi-Vendor Marketplace"_s, { .size = 10, .color = grey },
                              Qt::AlignLeft);
            canvas.y = top;
            qreal endHeight
                = canvas.line(left + half, half, u"INVOICE / فاتورة"_s,
                              { .size = 18, .bold = true, .color = teal, .rtl = true }, Qt::AlignRight);
            canvas.y += endHeight + 4;
            endHeight += 4
                + canvas.line(left + half, half, u"Order ID: #"_s + firstEight(order.id.toUpper()),
                              { .size = 10, .bold = true }, Qt::AlignRight);
            canvas.y = top + qMax(startHeight, endHeight);
        }

        // 2. The teal rule.
        canvas.y += 16;
        canvas.rule(left, canvas.y, width, 1.5, teal);
        canvas.y += 1.5 + 16;

        // 3. Seller and buyer side by side.
        {
            const qreal column = (width - 16) / 2;
            const qreal top = canvas.y;
            const auto block = [&](qreal x, const QList<std::pair<QString, Style>> &lines,
                                   const QList<qreal> &gaps) {
                canvas.y = top;
                for (int i = 0; i < lines.size(); ++i) {
                    canvas.y += gaps.value(i);
                    canvas.y += canvas.line(x, column, lines.at(i).first, lines.at(i).second, Qt::AlignLeft);
                }
                return canvas.y;
            };
            const qreal sellerBottom = block(
                left,
                { { u"SOLD BY / البائع:"_s, { .size = 11, .bold = true, .color = teal, .rtl = true } },
                  { order.merchantName, { .bold = true, .rtl = true } },
                  { u"Store: "_s + order.merchantSlug, { .size = 10, .color = grey } } },
                { 0, 4, 0 });
            QList<std::pair<QString, Style>> buyer {
                { u"BILL TO / المشتري:"_s, { .size = 11, .bold = true, .color = teal, .rtl = true } },
                { order.customerName, { .bold = true, .rtl = true } },
                { u"Phone: "_s + order.customerPhoneNumber, { .size = 10 } },
            };
            const QString address = addressLine(order);
            if (!address.isEmpty())
                buyer.append({ u"Address: "_s + address, { .size = 10, .rtl = true } });
            const qreal buyerBottom = block(left + column + 16, buyer, { 0, 4, 0, 0 });
            canvas.y = qMax(sellerBottom, buyerBottom);
        }

        // 4. The items heading and table.
        canvas.y += 24;
        canvas.y += canvas.line(left, width, u"ORDER ITEMS / منتجات الطلب"_s,
                                { .size = 12, .bold = true, .color = teal, .rtl = true }, Qt::AlignLeft);
        canvas.y += 8;
        ItemsTable(canvas, money).draw(order.items);

        // 6. The summary: methods and notes at the start, the totals at the end.
        const Style small { .size = 10, .rtl = true };
        // The methods by their names in the invoice's language, never as codes.
        const AppLocalizations texts(languageCode);
        const QString payment = u"Payment / الدفع: "_s + texts.paymentMethodLabel(order.paymentMethod);
        const QString delivery = u"Delivery / التوصيل: "_s + texts.deliveryMethodLabel(order.deliveryMethod);
        const bool hasNotes = !order.notes.trimmed().isEmpty();
        const qreal startWidth = width / 2;
        const qreal notesWidth = qMin<qreal>(200, startWidth);
        const Style notesHeading { .size = 9, .bold = true, .rtl = true };
        const Style notesText { .size = 9, .color = grey, .rtl = true };
        qreal startHeight
            = canvas.height(payment, small, startWidth) + canvas.height(delivery, small, startWidth);
        if (hasNotes)
            startHeight += 8 + canvas.height(u"Notes / ملاحظات:"_s, notesHeading, startWidth)
                + canvas.height(order.notes, notesText, notesWidth);

        struct Amount
        {
            QString label;
            QString amount;
            Style labelStyle;
            Style amountStyle;
            qreal gapBefore;
        };
        const Style plainAmount { .size = 10 };
        const QList<Amount> amounts {
            { u"Subtotal / المجموع الفرعي: "_s, money(order.subtotalMinor), plainAmount, plainAmount, 0 },
            { u"Discount / الخصم: "_s,
              money(order.discountMinor),
              plainAmount,
              { .size = 10, .color = discountRed },
              4 },
            { u"Delivery Fee / التوصيل: "_s, money(order.deliveryFeeMinor), plainAmount, plainAmount, 4 },
        };
        const Amount total { u"Total / المجموع الكلي: "_s,
                             money(order.grandTotalMinor),
                             { .size = 12, .bold = true },
                             { .size = 13, .bold = true, .color = teal },
                             0 };
        const auto amountHeight = [&](const Amount &line) {
            return qMax(canvas.height(line.label, line.labelStyle, width),
                        canvas.height(line.amount, line.amountStyle, width));
        };
        qreal endHeight = 6 + 0.5 + 6 + amountHeight(total);
        for (const Amount &line : amounts)
            endHeight += line.gapBefore + amountHeight(line);

        const Style footerStyle { .size = 9, .color = grey, .rtl = true };
        const QString footer = u"Thank you for using "_s + brand + u" / شكراً لاستخدامكم "_s + appName;
        const qreal footerHeight = 0.5 + 8 + canvas.height(footer, footerStyle, width);

        // The summary and the footer stay together on the last page.
        if (16 + qMax(startHeight, endHeight) + footerHeight > canvas.room())
            canvas.newPage();
        else
            canvas.y += 16;

        const qreal summaryTop = canvas.y;
        canvas.y += canvas.line(left, startWidth, payment, small, Qt::AlignLeft);
        canvas.y += canvas.line(left, startWidth, delivery, small, Qt::AlignLeft);
        if (hasNotes) {
            canvas.y += 8;
            canvas.y += canvas.line(left, startWidth, u"Notes / ملاحظات:"_s, notesHeading, Qt::AlignLeft);
            canvas.y += canvas.line(left, notesWidth, order.notes, notesText, Qt::AlignLeft);
        }

        canvas.y = summaryTop;
        const qreal right = left + width;
        const auto drawAmount = [&](const Amount &line) {
            const qreal h = amountHeight(line);
            const qreal amountWidth = canvas.advance(line.amount, line.amountStyle) + 1;
            const qreal labelWidth = canvas.advance(line.label, line.labelStyle) + 1;
            canvas.text(QRectF(right - amountWidth, canvas.y, amountWidth, h), line.amount, line.amountStyle,
                        Qt::AlignRight | Qt::AlignBottom);
            canvas.text(QRectF(right - amountWidth - labelWidth, canvas.y, labelWidth, h), line.label,
                        line.labelStyle, Qt::AlignRight | Qt::AlignBottom);
            canvas.y += h;
        };
        for (const Amount &line : amounts) {
            canvas.y += line.gapBefore;
            drawAmount(line);
        }
        canvas.y += 6;
        canvas.rule(right - 180, canvas.y, 180, 0.5, totalRule);
        canvas.y += 0.5 + 6;
        drawAmount(total);

        // 8. The footer at the foot of the last page.
        const qreal footerTop = canvas.bottom() - footerHeight;
        canvas.rule(left, footerTop, width, 0.5, footerRule);
        canvas.y = footerTop + 0.5 + 8;
        canvas.line(left, width, footer, footerStyle, Qt::AlignHCenter);
    }
    buffer.close();
    return bytes;
}
