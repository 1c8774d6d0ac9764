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
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "uis/theme/app_fonts.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/offline_banner.h"
#include "uis/widgets/common/themed_label.h"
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

// The faces that draw the glyphs of `text`, in the order of their runs.
QList<QRawFont> facesDrawing(const QString &text, const QFont &font)
{
    QList<QRawFont> faces;
    const auto layout = laidOut(text, font, Qt::RightToLeft);
    for (const QGlyphRun &run : layout->glyphRuns()) {
        if (!run.glyphIndexes().isEmpty())
            faces.append(run.rawFont());
    }
    return faces;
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

    // In every interface a Kurdish word is drawn by one font that has all its letters,
    // so they join; Arabic in the Arabic interface keeps Cairo.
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
        const QFont drawing = AppFonts::forText(font, kurdish);
        const QList<QRawFont> faces = facesDrawing(kurdish, drawing);
        QVERIFY(!faces.isEmpty());
        for (const QRawFont &face : faces) {
            QCOMPARE(face.familyName(), faces.first().familyName());
            for (const char32_t c : kurdish.toUcs4()) {
                if (c != u' ')
                    QVERIFY2(face.supportsCharacter(c),
                             qPrintable(face.familyName() + u" lacks "_s + QString::number(c, 16)));
            }
        }

        const QString arabic = u"مرحباً بكم في السوق"_s;
        const QString own = locale == u"ckb"_s ? u"Vazirmatn"_s : u"Cairo"_s;
        for (const QRawFont &face : facesDrawing(arabic, AppFonts::forText(font, arabic)))
            QCOMPARE(face.familyName(), locale == u"en"_s ? u"Vazirmatn"_s : own);
    }

    // A label shows a Kurdish name with one font in the Arabic interface too.
    void labelsDrawKurdishWithOneFont()
    {
        const QFont arabicInterface = AppTheme::getTheme(u"ar"_s, true).font();
        QCOMPARE(AppFonts::forText(arabicInterface, u"مرحبا"_s).families().first(), u"Cairo"_s);
        QCOMPARE(AppFonts::forText(arabicInterface, kurdish).families().first(), u"Vazirmatn"_s);
        QCOMPARE(AppFonts::forText(arabicInterface, u"Zainab"_s).families().first(), u"Cairo"_s);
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
        const QString text = label + u": "_s + ThemedLabel::isolatedLtr(value);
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
        QLabel *label = ThemedLabel::create(TextRole::bodyLarge, u"amount"_s, &page, Tone::text);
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
