// What a reader of the Arabic or Kurdish interface notices first: Kurdish words whose
// letters join, numbers and Latin words in their right place, the extra-bold titles,
// and every view on screen turning with the language at once.
#include "fixtures/pixel_checks.h"
#include "providers/network_status_provider.h"
#include "services/network/api_client.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "support_app/shown_text_checks.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_fonts.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/offline_banner.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/text_face.h"
#include "utils/localization/app_localizations.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

// A line of Kurdish with the five letters Cairo lacks: ڕ ڵ ۆ ێ ە.
const QString kurdish = u"ڕێگای ماڵەوە بۆ ئێمە"_s;

std::unique_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(10000);
    layout->endLayout();
    return layout;
}

// The part of `image` that differs from its top-left pixel.
QImage inkOf(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return image.copy(ink);
}

// The words of `text` as (start, length): runs of characters between spaces.
QList<std::pair<qsizetype, qsizetype>> wordsOf(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words.append({ start, i - start });
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

// The middle of the character at `index` as drawn on the line.
qreal centreOf(const QTextLine &line, int index)
{
    int position = index;
    const qreal leading = line.cursorToX(&position, QTextLine::Leading);
    position = index;
    const qreal trailing = line.cursorToX(&position, QTextLine::Trailing);
    return (leading + trailing) / 2;
}

} // namespace

class LanguageFidelityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(AppFonts::ensureRegistered()); }

    void cleanupTestCase() { AppTheme::apply(u"ar"_s); }

    // In every interface each word of a Kurdish line is drawn by one face that has all
    // its letters, so they join; Arabic in the Arabic interface keeps Cairo.
    void kurdishIsDrawnByOneFont_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString &locale : testsupport::lookLanguages())
            QTest::newRow(qPrintable(locale)) << locale;
    }

    void kurdishIsDrawnByOneFont()
    {
        QFETCH(QString, locale);
        const QFont font = AppTheme::getTheme(locale, true).font();
        QVERIFY(!textface::splitsWords(textface::forText(font, kurdish), kurdish));
        const auto layout = laidOut(kurdish, textface::forText(font, kurdish), Qt::RightToLeft);
        for (const auto &[start, length] : wordsOf(kurdish)) {
            const QList<QGlyphRun> runs = layout->glyphRuns(int(start), int(length));
            QVERIFY(!runs.isEmpty());
            const QString family = runs.first().rawFont().familyName();
            for (const QGlyphRun &run : runs) {
                QCOMPARE(run.rawFont().familyName(), family);
                for (const char32_t c : kurdish.mid(start, length).toUcs4())
                    QVERIFY2(run.rawFont().supportsCharacter(c),
                             qPrintable(family + u" lacks "_s + QString::number(c, 16)));
            }
        }

        const QString arabic = u"مرحباً بكم في السوق"_s;
        const QString own = locale == u"ckb"_s ? u"Vazirmatn"_s : u"Cairo"_s;
        const auto arabicLayout = laidOut(arabic, textface::forText(font, arabic), Qt::RightToLeft);
        for (const auto &[start, length] : wordsOf(arabic)) {
            for (const QGlyphRun &run : arabicLayout->glyphRuns(int(start), int(length)))
                QCOMPARE(run.rawFont().familyName(), locale == u"en"_s ? u"Vazirmatn"_s : own);
        }
    }

    // The choice of face: a text whose letters one family draws keeps the font as it is.
    void theFaceIsChangedOnlyForASplitWord_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::newRow("ar, Arabic") << u"ar"_s << u"مرحبا"_s << u"Cairo"_s;
        QTest::newRow("ar, Kurdish") << u"ar"_s << kurdish << u"Vazirmatn"_s;
        QTest::newRow("ar, Kurdish name in a Latin line") << u"ar"_s << u"KST-S1 • شێرکۆ"_s << u"Vazirmatn"_s;
        QTest::newRow("ar, Kurdish without its own letters") << u"ar"_s << u"کوردی"_s << u"Cairo"_s;
        QTest::newRow("ar, Latin") << u"ar"_s << u"Zainab"_s << u"Cairo"_s;
        QTest::newRow("ckb, Arabic") << u"ckb"_s << u"مرحبا"_s << u"Vazirmatn"_s;
        QTest::newRow("en, Kurdish") << u"en"_s << kurdish << u"Inter"_s;
        QTest::newRow("empty") << u"ar"_s << QString() << u"Cairo"_s;
    }

    void theFaceIsChangedOnlyForASplitWord()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, first);
        const QFont font = AppTheme::getTheme(locale, true).font();
        QCOMPARE(textface::forText(font, text).families().first(), first);
    }

    // The same Kurdish text looks the same in the Arabic interface as in the Kurdish one,
    // whichever widget shows it: drawn in one face, its letters join alike.
    void kurdishLooksTheSameInBothInterfaces_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "label", "button", "elided label", "line edit", "multi-line field" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void kurdishLooksTheSameInBothInterfaces()
    {
        QFETCH(QString, kind);
        const auto drawnIn = [&kind](const QString &locale) {
            AppTheme::apply(locale);
            QWidget page;
            page.setLayoutDirection(Qt::RightToLeft);
            auto *column = new QVBoxLayout(&page);
            QWidget *shown = nullptr;
            if (kind == u"label"_s) {
                QLabel *label = themedlabel::create(TextRole::bodyLarge, u"name"_s, &page, Tone::text);
                label->setText(kurdish);
                shown = label;
            } else if (kind == u"button"_s) {
                shown = new QPushButton(kurdish, &page);
            } else if (kind == u"elided label"_s) {
                auto *label = new ElidedTextLabel(&page);
                label->setText(kurdish);
                shown = label;
            } else {
                auto *field = new AppTextField({ .maxLines = kind == u"line edit"_s ? 1 : 3 }, &page);
                field->setText(kurdish);
                shown = field;
            }
            column->addWidget(shown);
            page.resize(420, 160);
            page.show();
            if (!QTest::qWaitForWindowExposed(&page))
                return QImage();
            QCoreApplication::processEvents();
            // The first paint chooses the face; the second shows the laid-out result.
            shown->grab();
            QCoreApplication::processEvents();
            // A field's own height follows the interface's font: its text is compared.
            if (auto *field = qobject_cast<AppTextField *>(shown))
                shown = field->findChild<QWidget *>(u"appTextFieldInput"_s);
            return inkOf(shown->grab().toImage());
        };
        const QImage arabic = drawnIn(u"ar"_s);
        const QImage kurdishInterface = drawnIn(u"ckb"_s);
        QVERIFY(!arabic.isNull() && arabic.width() > 40);
        QCOMPARE(arabic.size(), kurdishInterface.size());
        QVERIFY2(arabic == kurdishInterface, qPrintable(kind + u" differs between the interfaces"_s));
    }

    // The grabs' check finds a Kurdish word that a widget draws with two faces: a label
    // held to Cairo alone has no face for ە and ێ; the interface's labels pass.
    void theGrabCheckFindsAWordInTwoFaces()
    {
        AppTheme::apply(u"ar"_s);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        QLabel *themed = themedlabel::create(TextRole::bodyLarge, u"themed"_s, &page, Tone::text);
        themed->setText(kurdish);
        auto *heldToCairo = new QLabel(kurdish, &page);
        heldToCairo->setObjectName(u"heldToCairo"_s);
        QFont cairo = heldToCairo->font();
        cairo.setFamilies({ u"Cairo"_s });
        heldToCairo->setFont(cairo);
        column->addWidget(themed);
        column->addWidget(heldToCairo);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStringList found = testsupport::wordsSplitAcrossFacesUnder(&page);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().contains(u"heldToCairo"_s), qPrintable(found.first()));
    }

    // The grabs' check of how an Arabic-script word is drawn: whole and right to left, as
    // its widget paints it; a word drawn left to right or in pieces is found.
    void theGrabCheckFindsAWordDrawnWrong_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // part of the one line found; empty: none

        const QString reversed = u"drawn left to right"_s;
        const QString apart = u"drawn apart from the rest of the word"_s;
        QTest::newRow("label") << u"label"_s << kurdish << QString();
        QTest::newRow("button") << u"button"_s << u"هەوڵدانەوە"_s << QString();
        QTest::newRow("non-joiner inside a word") << u"label"_s << u"خۆش\u200Cترین"_s << QString();
        QTest::newRow("isolated name in a line")
            << u"label"_s << u"الطلب: "_s + bidicontrols::isolated(u"شێرکۆ"_s) << QString();
        QTest::newRow("elided") << u"elided"_s << kurdish + u" "_s + kurdish + u" "_s + kurdish << QString();
        QTest::newRow("rich text, whole words bold") << u"rich"_s << u"<b>ماڵەوە</b> بۆ ئێمە"_s << QString();
        QTest::newRow("left-to-right override")
            << u"label"_s << u"\u202D"_s + kurdish + u"\u202C"_s << reversed;
        QTest::newRow("left-to-right override, button")
            << u"button"_s << u"\u202Dهەوڵدانەوە\u202C"_s << reversed;
        QTest::newRow("a mark between every letter") << u"label"_s << u"ه\u200Eە\u200Eو\u200Eڵ"_s << apart;
        QTest::newRow("rich text, bold inside a word") << u"rich"_s << u"<b>ماڵ</b>ەوە بۆ ئێمە"_s << apart;
        QTest::newRow("a word in two faces") << u"Cairo"_s << kurdish << apart;
        QTest::newRow("letter by letter") << u"letters"_s << u"هەوڵدانەوە"_s << apart;
    }

    void theGrabCheckFindsAWordDrawnWrong()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, found);
        AppTheme::apply(u"ckb"_s);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto *column = new QVBoxLayout(&page);
        QWidget *shown = nullptr;
        if (kind == u"button"_s) {
            shown = new QPushButton(text, &page);
        } else if (kind == u"elided"_s) {
            auto *elided = new ElidedTextLabel(&page);
            elided->setText(text);
            elided->setFixedWidth(120);
            shown = elided;
        } else if (kind == u"letters"_s) {
            // A widget that draws its text one letter at a time, from the right.
            class Letters : public QWidget
            {
            protected:
                void paintEvent(QPaintEvent *) override
                {
                    QPainter painter(this);
                    qreal right = width();
                    for (const QChar letter : property("text").toString()) {
                        right -= fontMetrics().horizontalAdvance(letter);
                        painter.drawText(QPointF(right, fontMetrics().ascent()), QString(letter));
                    }
                }
            };
            shown = new Letters;
            shown->setParent(&page);
            shown->setProperty("text", text);
            shown->setMinimumSize(200, 30);
        } else {
            auto *label = new QLabel(text, &page);
            label->setTextFormat(kind == u"rich"_s ? Qt::RichText : Qt::PlainText);
            if (kind == u"Cairo"_s) {
                QFont cairo = label->font();
                cairo.setFamilies({ u"Cairo"_s });
                label->setFont(cairo);
            }
            shown = label;
        }
        shown->setObjectName(u"shown"_s);
        column->addWidget(shown);
        page.resize(360, 120);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStringList lines = arabicWordsDrawnWrongUnder(&page);
        if (found.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        } else {
            QCOMPARE(lines.size(), qsizetype(1));
            QVERIFY2(lines.first().contains(u"shown"_s) && lines.first().contains(found),
                     qPrintable(lines.first()));
        }
    }

    // The grabs' check of a sentence's closing mark: a Latin sentence laid out right to
    // left puts it at the wrong end, one isolated inside an Arabic line does not.
    void theGrabCheckFindsASentenceAtTheWrongEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("found");
        QTest::newRow("Latin, right to left") << u"Soft silk."_s << Qt::RightToLeft << u"Soft silk."_s;
        QTest::newRow("Latin, own direction") << u"Soft silk."_s << Qt::LeftToRight << QString();
        QTest::newRow("Latin question, right to left")
            << u"Is it still available?"_s << Qt::RightToLeft << u"Is it still available?"_s;
        QTest::newRow("Arabic, own direction") << u"حرير ناعم."_s << Qt::RightToLeft << QString();
        QTest::newRow("Arabic, left to right") << u"حرير ناعم."_s << Qt::LeftToRight << u"حرير ناعم."_s;
        QTest::newRow("Latin after an Arabic label")
            << u"التقييم: Lovely fabric."_s << Qt::RightToLeft << u"Lovely fabric."_s;
        QTest::newRow("Latin isolated after an Arabic label")
            << u"التقييم: "_s + bidicontrols::isolated(u"Lovely fabric."_s) << Qt::RightToLeft << QString();
        QTest::newRow("a decimal point") << u"2.5 متر"_s << Qt::RightToLeft << QString();
    }

    void theGrabCheckFindsASentenceAtTheWrongEnd()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, found);
        const QFont font = AppTheme::getTheme(u"ar"_s, true).font();
        QCOMPARE(testsupport::sentenceEndingAtTheWrongEnd(text, font, direction), found);
    }

    // The grabs' check of a composed line: its parts in the interface's reading order,
    // each read as it reads alone.
    void theGrabCheckFindsAMisreadComposedLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("interface");
        QTest::addColumn<QString>("found");
        const auto rtl = Qt::RightToLeft;
        const auto ltr = Qt::LeftToRight;
        const QString torn = u"is torn by the line around it"_s;
        const QString outOfOrder = u"stands out of the reading order"_s;
        QTest::newRow("Latin name after an Arabic label") << u"المالك: Zainab Ali"_s << rtl << QString();
        QTest::newRow("code opening with a sign") << u"الطلب: #O-004ABC"_s << rtl << torn;
        QTest::newRow("code isolated")
            << u"الطلب: "_s + bidicontrols::isolated(u"#O-004ABC"_s) << rtl << QString();
        QTest::newRow("Latin name first") << u"Baghdad Silk (سأوصله بنفسي)"_s << rtl << outOfOrder;
        QTest::newRow("Latin name first, in the page's direction") << bidicontrols::inDirection(
            bidicontrols::isolated(u"Baghdad Silk"_s) + u" (سأوصله بنفسي)"_s, rtl)
                                                                   << rtl << QString();
        QTest::newRow("Arabic name first in English") << u"علي حسن • 3 items"_s << ltr << outOfOrder;
        QTest::newRow("Arabic name isolated in English")
            << bidicontrols::inDirection(bidicontrols::isolated(u"علي حسن"_s) + u" • 3 items"_s, ltr) << ltr
            << QString();
        QTest::newRow("Arabic words only") << u"الحالة: قيد المعالجة"_s << rtl << QString();
        QTest::newRow("a server's Latin sentence") << u"Note: call first."_s << rtl << QString();
        QTest::newRow("Latin date after a status") << u"مقبولة • Dec 18, 12:34 AM"_s << rtl << QString();
        QTest::newRow("date and time after a label")
            << u"تاريخ الإرسال: Dec 5, 2026 • 12:30 PM"_s << rtl << outOfOrder;
        QTest::newRow("date and time labelled")
            << bidicontrols::labelled(u"تاريخ الإرسال"_s, u"Dec 5, 2026 • 12:30 PM"_s) << rtl << QString();
        QTest::newRow("a sign before an amount") << u"الخصم: - IQD 5,000"_s << rtl << torn;
        QTest::newRow("a sign before an amount, labelled")
            << bidicontrols::labelled(u"داشکاندن"_s, u"- IQD 5,000"_s) << rtl << QString();
        QTest::newRow("a measure after a label") << u"الطول: 3 m"_s << rtl << torn;
        QTest::newRow("a measure labelled")
            << bidicontrols::labelled(u"الطول"_s, u"3 m"_s) << rtl << QString();
        QTest::newRow("Latin name opening the line") << u"Buyer a • قيد المعالجة"_s << rtl << outOfOrder;
        QTest::newRow("Latin name opening a line of the page's direction")
            << bidicontrols::line({ u"Buyer a"_s, u"قيد المعالجة"_s, u" "_s }, u" • "_s, rtl) << rtl
            << QString();
        QTest::newRow("Arabic status after a Latin name in English")
            << bidicontrols::line({ u"Zainab Ali"_s, u"مفتوحة"_s }, u" • "_s, ltr) << ltr << QString();
        QTest::newRow("address of a Latin city and Arabic streets")
            << u"العنوان: Baghdad, الكرادة, شارع 62"_s << rtl << torn;
        QTest::newRow("address parts in the page's direction") << bidicontrols::labelled(
            u"العنوان"_s, bidicontrols::line({ u"Baghdad"_s, u"الكرادة"_s, u"شارع 62"_s }, u", "_s, rtl))
                                                               << rtl << QString();
        QTest::newRow("a fixed Arabic sentence marked right to left in English")
            << bidicontrols::inDirection(u"أدخل كود الألوان بصيغة hex (مثال: FF5733)"_s, rtl) << ltr
            << QString();
    }

    void theGrabCheckFindsAMisreadComposedLine()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, interface);
        QFETCH(QString, found);
        const QFont font = AppTheme::getTheme(u"ar"_s, true).font();
        const Qt::LayoutDirection paragraph = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const QString misread = testsupport::composedLineMisread(text, font, paragraph, interface);
        QVERIFY2(found.isEmpty() ? misread.isEmpty() : misread.endsWith(found), qPrintable(misread));
    }

    // A server's sentence is a paragraph of its own direction at the page's start edge,
    // in a label and in an elided label; a line the app composes reads in the page's
    // direction whatever its first letter, with the data in it isolated.
    void serverSentencesKeepTheirFullStop_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ar") << u"ar"_s;
        QTest::newRow("ckb") << u"ckb"_s;
    }

    void serverSentencesKeepTheirFullStop()
    {
        QFETCH(QString, locale);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto *column = new QVBoxLayout(&page);
        QLabel *label = themedlabel::create(TextRole::bodyLarge, u"review"_s, &page, Tone::text);
        servertext::setFull(label, u"Lovely fabric, fast delivery."_s);
        auto *elided = new ElidedTextLabel(&page);
        elided->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        elided->setText(u"Forty new silk colours arrived."_s);
        QLabel *composed = themedlabel::create(TextRole::bodyLarge, u"composed"_s, &page, Tone::text);
        const QString pieces = AppLocalizations(locale).t(u"items_count"_s);
        composed->setText(bidicontrols::inDirection(bidicontrols::isolated(u"KST-S1"_s) + u" • "_s
                                                        + QString(pieces).replace(u"@count"_s, u"3"_s),
                                                    Qt::RightToLeft));
        for (QWidget *shown : std::initializer_list<QWidget *> { label, elided, composed })
            column->addWidget(shown);
        page.resize(600, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStringList wrong = testsupport::sentencesEndingAtTheWrongEndUnder(&page, locale);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Each stands at the page's start edge, the right.
        for (QWidget *shown : std::initializer_list<QWidget *> { label, elided }) {
            const auto [first, last] = inkColumns(shown);
            QVERIFY2(last > shown->width() * 3 / 4, shown->metaObject()->className());
        }
        // The composed line reads from the right: the code stands at its left end.
        QVERIFY(composed->text().isRightToLeft());
    }

    // The 800 titles have faces of their own in every bundled family.
    void extraBoldFacesAreBundled_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Cairo") << u"Cairo"_s;
        QTest::newRow("Vazirmatn") << u"Vazirmatn"_s;
        QTest::newRow("Inter") << u"Inter"_s;
    }

    void extraBoldFacesAreBundled()
    {
        QFETCH(QString, family);
        QFont font;
        font.setFamilies({ family });
        font.setWeight(QFont::ExtraBold);
        const QRawFont face = QRawFont::fromFont(font);
        QCOMPARE(face.familyName(), family);
        QCOMPARE(face.weight(), int(QFont::ExtraBold));
        QCOMPARE(face.styleName(), u"ExtraBold"_s);
    }

    // The hint's number reads "+9647..." left to right inside the right-to-left sentence.
    void phoneNumberInAHintKeepsItsOrder_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString &locale : testsupport::lookLanguages())
            QTest::newRow(qPrintable(locale)) << locale;
    }

    void phoneNumberInAHintKeepsItsOrder()
    {
        QFETCH(QString, locale);
        const QString text = AppLocalizations(locale).t(u"enter_valid_iraqi_phone"_s);
        const qsizetype plus = text.indexOf(u"+9647"_s);
        QVERIFY(plus > 0);
        const auto layout = laidOut(text, AppTheme::getTheme(locale, true).font(),
                                    AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        const QTextLine line = layout->lineAt(0);
        // In visual order the plus sign stands left of the digits, the digits left of
        // the X's, and the number sits whole inside its brackets.
        const qreal plusX = centreOf(line, int(plus));
        const qreal nineX = centreOf(line, int(plus + 1));
        const qreal lastX = centreOf(line, int(text.indexOf(u'X', plus) + 8));
        QVERIFY2(plusX < nineX, qPrintable(text));
        QVERIFY2(nineX < lastX, qPrintable(text));
    }

    // A phone number, a tracking code, an order number, a colour code and an e-mail
    // shown after a label of a right-to-left line read left to right, whole, in the order
    // they are written: each character stands right of the one before it.
    void isolatedCodesKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        const QList<std::pair<const char *, QString>> values {
            { "phone", u"+9647701234567"_s },    { "phone in groups", u"0770 123 4567"_s },
            { "tracking code", u"KST-00002"_s }, { "order number", u"#A1B2C3D4"_s },
            { "colour code", u"#FF8800"_s },     { "e-mail", u"zainab.ali@example.iq"_s },
        };
        for (const QString &locale : { u"ar"_s, u"ckb"_s }) {
            const QString label = AppLocalizations(locale).t(u"phone_number"_s);
            for (const auto &[name, value] : values)
                QTest::addRow("%s %s", qPrintable(locale), name) << locale << label << value;
        }
    }

    void isolatedCodesKeepTheirOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QString, label);
        QFETCH(QString, value);
        const QString text = label + u": "_s + themedlabel::isolatedLtr(value);
        const auto layout = laidOut(text, AppTheme::getTheme(locale, true).font(), Qt::RightToLeft);
        const QTextLine line = layout->lineAt(0);
        const qsizetype start = text.indexOf(value);
        // The first character's cursor stands at the isolate's edge, which has two
        // places on the line: the order is read from the second on.
        qsizetype previous = start + 1;
        for (qsizetype i = start + 2; i < start + value.size(); ++i) {
            if (value.at(i - start) == u' ')
                continue;
            QVERIFY2(centreOf(line, int(previous)) < centreOf(line, int(i)),
                     qPrintable(u"\"%1\" at %2"_s.arg(value).arg(i - start)));
            previous = i;
        }
        // And the whole value stands at the end of the line, left of its label.
        QVERIFY(centreOf(line, int(start + value.size() - 1)) < centreOf(line, 0));
    }

    // The assistant's "thinking" line runs right to left in Arabic and Kurdish: the
    // brand name stands at the start, on the right.
    void thinkingLineRunsRightToLeft_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ar") << u"ar"_s;
        QTest::newRow("ckb") << u"ckb"_s;
    }

    void thinkingLineRunsRightToLeft()
    {
        QFETCH(QString, locale);
        const QString text = AppLocalizations(locale).t(u"gemini_thinking"_s);
        QVERIFY(text.isRightToLeft());
        // Laid out by its own direction, as a label does.
        const auto layout = laidOut(text, AppTheme::getTheme(locale, true).font(), Qt::LayoutDirectionAuto);
        const QTextLine line = layout->lineAt(0);
        const qsizetype brand = text.indexOf(u"Gemini"_s);
        qsizetype arabic = -1;
        for (qsizetype i = 0; i < text.size() && arabic < 0; ++i) {
            if (text.at(i).script() == QChar::Script_Arabic)
                arabic = i;
        }
        QVERIFY(brand >= 0 && arabic > brand);
        QVERIFY2(centreOf(line, int(brand)) > centreOf(line, int(arabic)), qPrintable(text));
    }

    // An amount or a phone number alone in a label sits at the start edge of the
    // interface: the right in Arabic and Kurdish, the left in English.
    void numbersAloneSitAtTheStartEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::newRow("phone, right to left") << Qt::RightToLeft << u"+9647701234567"_s;
        QTest::newRow("amount, right to left") << Qt::RightToLeft << u"25,000 IQD"_s;
        QTest::newRow("phone, left to right") << Qt::LeftToRight << u"+9647701234567"_s;
    }

    void numbersAloneSitAtTheStartEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, text);
        QWidget page;
        page.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&page);
        QLabel *label = themedlabel::create(TextRole::bodyLarge, u"amount"_s, &page, Tone::text);
        column->addWidget(label);
        auto *elided = new ElidedTextLabel(&page);
        elided->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        column->addWidget(elided);
        label->setText(text);
        elided->setText(text);
        page.resize(480, 120);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The language changes while the page is shown: the label follows.
        page.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
        page.setLayoutDirection(direction);
        for (QWidget *shown : std::initializer_list<QWidget *> { label, elided }) {
            const auto [first, last] = inkColumns(shown);
            QVERIFY(last > first);
            if (direction == Qt::RightToLeft)
                QVERIFY2(first > shown->width() / 2, shown->metaObject()->className());
            else
                QVERIFY2(last < shown->width() / 2, shown->metaObject()->className());
        }
    }

    // A change of language reaches every view on screen at once: the offline banner,
    // a page's error view and an open sheet, not only the screens.
    void everyViewTurnsWithTheLanguage()
    {
        testsupport::AppHarness h;
        h.preferences().setValue(u"selected_locale"_s, u"en"_s);
        h.markOnboardingSeen();
        h.start();

        h.setNetworkPresent(false);
        h.backend().on(u"GET"_s, "cart/", Reply::drop());
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 testsupport::runSync(h.read<ApiClient>().getMap(u"cart/"_s)));
        QVERIFY(testsupport::waitUntil([&] { return h.read<NetworkStatusProvider>().isOffline(); }));

        h.navigator().pushNamed(u"/no-such-page"_s);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addWidget(new NetworkErrorWidget(u"—"_s, [] {}));
        h.navigator().push(page);
        h.settle();
        auto *sheetError = new NetworkErrorWidget(u"—"_s, [] {});
        BottomSheet::open(page, sheetError);
        h.settle();

        auto *banner = testsupport::findChild<OfflineBanner>(&h.app(), u"offlineBanner"_s);
        auto *pageError = page->findChild<NetworkErrorWidget *>();
        const auto texts = [&] {
            return QStringList {
                banner->messageLabel()->text(),
                banner->retryButton()->text(),
                testsupport::findChild<ElidedTextLabel>(pageError, u"networkErrorTitle"_s)->text(),
                testsupport::findChild<QPushButton>(pageError, u"networkErrorRetry"_s)->text(),
                testsupport::findChild<ElidedTextLabel>(sheetError, u"networkErrorTitle"_s)->text(),
            };
        };
        const auto expected = [](const QString &locale) {
            const AppLocalizations l(locale);
            return QStringList { l.t(u"offline_banner_message"_s), l.t(u"retry"_s),
                                 l.t(u"connection_failed"_s), l.t(u"retry"_s), l.t(u"connection_failed"_s) };
        };
        QCOMPARE(texts(), expected(u"en"_s));
        for (const QString &locale : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            testsupport::setLanguage(h, locale);
            QCOMPARE(texts(), expected(locale));
        }

        // The page that was not found, covered by the others, turned too.
        testsupport::setLanguage(h, u"ckb"_s);
        auto *notFound = h.window()->findChild<QLabel *>(u"notFoundTitle"_s);
        QVERIFY(notFound);
        QCOMPARE(notFound->text(), AppLocalizations(u"ckb"_s).t(u"page_not_found"_s));
    }
};

KESTOVA_TEST(LanguageFidelityTest)
#include "language_fidelity_test.moc"
