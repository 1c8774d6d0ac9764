#include "support/test_registry.h"
#include "toolkit/app_bar.h"
#include "toolkit/dialog.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"
#include "uis/widgets/common/themed_label.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The toolkit's widgets that show what a server says.
enum class Shown { appBarMadeWith, appBarTitle, messageBar, pill, confirmationTitle, confirmationMessage };

// The labels a screen puts a server's text in.
enum class LabelKind { capped, themed, selectable };

// One word of `length` characters, `piece` again and again without a space.
QString longWord(const QString &piece, qsizetype length)
{
    QString word = piece.repeated(length / piece.size() + 1);
    word.truncate(length);
    return word;
}

// The rows of the label's picture that hold any ink.
int inkedRows(const QImage &image)
{
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = picture.pixel(0, 0);
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] != background) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(LabelKind)

class ServerTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");

        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short text unchanged") << u"Zainab"_s << 10 << u"Zainab"_s;
        QTest::newRow("exactly the length") << u"abcdefghij"_s << 10 << u"abcdefghij"_s;
        QTest::newRow("one over") << u"abcdefghijk"_s << 10 << u"abcdefghi"_s + ellipsis;
        // Never half a character: a pair of surrogates and a letter with its mark stay whole.
        QTest::newRow("emoji at the cut") << u"abcdefgh\U0001F600xyz"_s << 10 << u"abcdefgh"_s + ellipsis;
        QTest::newRow("combining mark at the cut")
            << u"abcdefghe\u0301xyz"_s << 10 << u"abcdefgh"_s + ellipsis;
        QTest::newRow("Arabic") << u"زينب كريم من بغداد"_s << 8 << u"زينب كر"_s + ellipsis;
        QTest::newRow("empty") << QString() << 10 << QString();
    }

    void capped()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, expected);
        const QString shown = servertext::capped(text, length);
        QCOMPARE(shown, expected);
        QVERIFY(shown.size() <= length);
    }

    // What a hostile server sends into the labels: megabytes of one name, and markup.
    void labelsTakeAHugeTextAsPlainText()
    {
        const QString huge = u"ز"_s.repeated(5 * 1024 * 1024);

        QLabel label;
        label.setWordWrap(true);
        servertext::setLine(&label, huge);
        QCOMPARE(label.text().size(), servertext::lineLength);
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QVERIFY(label.sizeHint().isValid());

        QLabel markup;
        servertext::setFull(&markup, u"<img src=\"file:///etc/passwd\"><b>Bold</b>"_s);
        QCOMPARE(markup.textFormat(), Qt::PlainText);

        QCOMPARE(servertext::full(huge).size(), servertext::fullLength);
    }

    // A screen that forgets the cap: the shared label cuts the text before laying it out
    // or painting it, and a tappable piece named by a server's text is read out capped.
    void sharedPiecesCutWhatAScreenForgets()
    {
        const QString huge = u"ز"_s.repeated(5 * 1024 * 1024);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new servertext::CappedLabel(&window);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto *card = new TapWidget(&window);
        layout->addWidget(card);
        label->setText(huge);
        card->setAccessibleName(huge);
        window.resize(480, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(label->sizeHint().isValid());
        QCOMPARE(label->text().size(), servertext::fullLength);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // A text within the cap stays whole.
        label->setText(u"اسم قصير"_s);
        window.grab();
        QCOMPARE(label->text(), u"اسم قصير"_s);

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name).size(), servertext::lineLength);

        // Markup a screen sets without the cap is shown as the characters it is: the
        // label is as wide as the text written out, not as the bold word it would draw.
        const QString markup = u"<b>Bold</b><img src=\"file:///etc/passwd\">"_s;
        label->setWordWrap(false);
        label->setText(markup);
        QCOMPARE(label->sizeHint().width(),
                 label->fontMetrics().horizontalAdvance(markup) + label->contentsMargins().left()
                     + label->contentsMargins().right());
        // A label told that its text is rich text still draws it so.
        label->setTextFormat(Qt::RichText);
        QVERIFY(label->sizeHint().width() < label->fontMetrics().horizontalAdvance(markup));
    }

    // The shared label remembers its heights for the widths asked: every change that moves
    // the height gives the new height, as a label that remembers nothing gives it.
    void rememberedHeightsFollowWhatMovesThem_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("text") << 0;
        QTest::newRow("font") << 1;
        QTest::newRow("contents margins") << 2;
        QTest::newRow("margin") << 3;
        QTest::newRow("indent") << 4;
        QTest::newRow("word wrap") << 5;
        QTest::newRow("text format") << 6;
        QTest::newRow("width") << 7;
    }

    void rememberedHeightsFollowWhatMovesThem()
    {
        QFETCH(int, change);
        const QString words = u"one two three four five six seven eight nine ten eleven twelve"_s;
        servertext::CappedLabel remembering;
        QLabel plain;
        int width = 120;
        for (QLabel *label : { static_cast<QLabel *>(&remembering), &plain }) {
            label->setWordWrap(true);
            label->setText(words);
        }
        const int before = remembering.heightForWidth(width);
        QCOMPARE(before, plain.heightForWidth(width));
        QCOMPARE(remembering.heightForWidth(width), before); // asked again: the same
        for (QLabel *label : { static_cast<QLabel *>(&remembering), &plain }) {
            switch (change) {
            case 0:
                label->setText(words + u" "_s + words);
                break;
            case 1: {
                QFont font = label->font();
                font.setPointSizeF(font.pointSizeF() * 2);
                label->setFont(font);
                break;
            }
            case 2:
                label->setContentsMargins(0, 20, 0, 20);
                break;
            case 3:
                label->setMargin(15);
                break;
            case 4:
                label->setIndent(60);
                break;
            case 5:
                label->setWordWrap(false);
                break;
            case 6:
                label->setTextFormat(Qt::RichText);
                label->setText(u"<h1>"_s + words + u"</h1>"_s);
                break;
            case 7:
                width = 60;
                break;
            }
        }
        const int after = remembering.heightForWidth(width);
        QCOMPARE(after, plain.heightForWidth(width));
        QVERIFY2(after != before, "the change moves the height");
    }

    // One word of thousands of letters (a description without a space) is broken where
    // the line ends: the label asks for no more than a few words' width, so its page
    // stays as wide as the window, and every letter is laid out and painted in lines.
    void longWordsWrapAnywhere_data()
    {
        QTest::addColumn<LabelKind>("kind");
        QTest::addColumn<QString>("word");
        const QList<std::pair<const char *, QString>> words {
            { "Latin", longWord(u"Baghdadsilk"_s, 3000) },
            { "Arabic", longWord(u"حريربغداد"_s, 3000) },
            { "Kurdish", longWord(u"ئاوریشمیشێرکۆڕەڵ"_s, 3000) },
        };
        const QList<std::pair<const char *, LabelKind>> kinds {
            { "capped", LabelKind::capped },
            { "themed", LabelKind::themed },
            { "selectable", LabelKind::selectable },
        };
        for (const auto &[kindName, kind] : kinds) {
            for (const auto &[script, word] : words)
                QTest::addRow("%s, %s", kindName, script) << kind << word;
        }
    }

    void longWordsWrapAnywhere()
    {
        QFETCH(LabelKind, kind);
        QFETCH(QString, word);
        constexpr int kWindowWidth = 320;

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QLabel *label = nullptr;
        if (kind == LabelKind::themed) {
            label = themedlabel::create(TextRole::bodyMedium, u"description"_s, &window, Tone::text);
        } else {
            label = new servertext::CappedLabel(&window);
            label->setWordWrap(true);
            if (kind == LabelKind::selectable)
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        servertext::setFull(label, u"Silk "_s + word + u" end"_s);
        layout->addWidget(label);
        layout->addStretch(1);
        window.resize(kWindowWidth, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(1);

        // Nothing asks for more than the window: the window keeps its width.
        QVERIFY2(label->minimumSizeHint().width() <= kWindowWidth - 40,
                 qPrintable(QString::number(label->minimumSizeHint().width())));
        QVERIFY(label->sizeHint().width() <= label->fontMetrics().averageCharWidth() * 80);
        QVERIFY(window.minimumSizeHint().width() <= kWindowWidth);
        QCOMPARE(window.width(), kWindowWidth);
        QVERIFY(label->width() <= kWindowWidth);

        // Every letter has its place: the word fills lines down the label.
        const int wordWidth = label->fontMetrics().horizontalAdvance(word);
        const int lines = wordWidth / label->width();
        QVERIFY2(lines > 10, qPrintable(QString::number(lines)));
        QVERIFY(label->heightForWidth(label->width()) >= lines * label->fontMetrics().height());
        label->setFixedHeight(label->heightForWidth(label->width()));
        QTest::qWait(1);
        const QImage painted = label->grab().toImage();
        // The lines are drawn down to the last one.
        QVERIFY2(inkedRows(painted) > painted.height() / 2, qPrintable(QString::number(inkedRows(painted))));
        QVERIFY(inkedRows(painted.copy(0, painted.height() * 3 / 4, painted.width(), painted.height() / 4))
                > 0);
    }

    // Words that fit their lines keep the label's own measures and painting; a word
    // longer than the least room a label asks for lowers only that least width.
    void ordinaryWordsMeasureAsBefore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sameLeastWidth");
        QTest::newRow("English") << u"Fine silk from Baghdad, woven by hand in the old quarter"_s << 140
                                 << true;
        QTest::newRow("Arabic") << u"حرير فاخر من بغداد منسوج يدويا في المدينة القديمة"_s << 140 << true;
        QTest::newRow("a long word that fits its line")
            << u"Die Seidenstoffgroßhandelsgesellschaft in Bagdad"_s << 420 << false;
    }

    void ordinaryWordsMeasureAsBefore()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, sameLeastWidth);
        servertext::CappedLabel capped;
        QLabel plain;
        for (QLabel *label : { static_cast<QLabel *>(&capped), &plain }) {
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->resize(width, label->heightForWidth(width));
        }
        if (sameLeastWidth)
            QCOMPARE(capped.minimumSizeHint(), plain.minimumSizeHint());
        else
            QVERIFY(capped.minimumSizeHint().width() < plain.minimumSizeHint().width());
        QCOMPARE(capped.sizeHint(), plain.sizeHint());
        QCOMPARE(capped.heightForWidth(width), plain.heightForWidth(width));
        QCOMPARE(capped.grab().toImage(), plain.grab().toImage());
    }

    void toolkitWidgetsCutServerText_data()
    {
        QTest::addColumn<Shown>("widget");
        QTest::addColumn<qsizetype>("length"); // of the text shown

        QTest::newRow("app bar made with a title") << Shown::appBarMadeWith << servertext::lineLength;
        QTest::newRow("app bar title") << Shown::appBarTitle << servertext::lineLength;
        QTest::newRow("message bar") << Shown::messageBar << servertext::lineLength;
        QTest::newRow("pill") << Shown::pill << servertext::lineLength;
        QTest::newRow("confirmation title") << Shown::confirmationTitle << servertext::lineLength;
        QTest::newRow("confirmation message") << Shown::confirmationMessage << servertext::fullLength;
    }

    // A name of megabytes, as a broken server sent it, reaches each of them cut, so that
    // laying it out costs no more than a real one (uncut, the size hint alone takes
    // minutes).
    void toolkitWidgetsCutServerText()
    {
        QFETCH(Shown, widget);
        QFETCH(qsizetype, length);
        const QString huge = u"ز"_s.repeated(5 * 1024 * 1024);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *navigator = new Navigator(&window);
        layout->addWidget(navigator);
        auto *page = new QWidget;
        navigator->setFirstPage(page);
        window.resize(480, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QWidget *shownIn = nullptr;
        QString shown;
        switch (widget) {
        case Shown::appBarMadeWith:
        case Shown::appBarTitle: {
            auto *bar = new AppBar(widget == Shown::appBarMadeWith ? huge : QString(), page);
            if (widget == Shown::appBarTitle)
                bar->setTitle(huge);
            shownIn = bar;
            shown = bar->title();
            break;
        }
        case Shown::messageBar:
            MessageBar::of(page).showMessage(huge, { .error = true });
            shownIn = &MessageBar::of(page);
            shown = MessageBar::of(page).text();
            break;
        case Shown::pill: {
            auto *pill = new Pill(huge, page);
            shownIn = pill;
            shown = pill->text();
            break;
        }
        case Shown::confirmationTitle:
        case Shown::confirmationMessage: {
            Dialog::ConfirmOptions options;
            options.title = widget == Shown::confirmationTitle ? huge : u"Title"_s;
            options.message = widget == Shown::confirmationMessage ? huge : u"Message"_s;
            Dialog *dialog = Dialog::openConfirm(page, options);
            auto *label = dialog->findChild<QLabel *>(
                widget == Shown::confirmationTitle ? u"dialogTitle"_s : u"dialogMessage"_s);
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            shownIn = label;
            shown = label->text();
            break;
        }
        }
        QCOMPARE(shown.size(), length);
        QVERIFY(shown.startsWith(u"ززز"_s));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(shownIn->sizeHint().isValid());
        QTest::qWait(1); // one turn of the event loop lays the page out
    }
};

KESTOVA_TEST(ServerTextTest)
#include "server_text_test.moc"
