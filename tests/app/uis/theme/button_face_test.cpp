// Every kind of push button the theme styles keeps its icon and its label together: one
// pair centred in the button, the icon on the reading-start side, a few pixels from the
// label, in Arabic and English, in both looks, also when the button runs in the other
// direction than the interface around it, and also under the keyboard's focus ring.
#include "support/test_registry.h"
#include "toolkit/keyboard_focus.h"
#include "uis/theme/app_theme.h"
#include "utils/constants/dark_mode.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace buttonfacetest {

using namespace Qt::StringLiterals;

namespace {

// A colour no kind of button uses: the icon's pixels are told from the label's by it.
const QColor iconInk(255, 0, 255);
constexpr int iconSide = 20;
constexpr int buttonWidth = 340;

QIcon squareIcon()
{
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(iconInk);
    return QIcon(pixmap);
}

int colourDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The columns where the icon's pixels and the label's pixels lie in a grab of a button.
struct FaceColumns
{
    int iconLeft = -1, iconRight = -1;
    int labelLeft = -1, labelRight = -1;
};

FaceColumns faceColumns(const QImage &image)
{
    // The panel's own colour, inside the rounded ends at mid-height. The edges and the
    // corners (where a focus ring runs) are left out.
    constexpr int edge = 10;
    const QColor fill = image.pixelColor(edge, image.height() / 2);
    const int top = qMax(0, image.height() / 2 - 10);
    const int bottom = qMin(image.height(), image.height() / 2 + 10);
    FaceColumns found;
    const auto extend = [](int &left, int &right, int x) {
        if (left < 0)
            left = x;
        right = x;
    };
    for (int x = edge; x < image.width() - edge; ++x) {
        bool icon = false;
        bool label = false;
        for (int y = top; y < bottom; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (colourDistance(pixel, iconInk) < 30)
                icon = true;
            else if (colourDistance(pixel, fill) > 60)
                label = true;
        }
        if (icon)
            extend(found.iconLeft, found.iconRight, x);
        else if (label)
            extend(found.labelLeft, found.labelRight, x);
    }
    return found;
}

QString describe(const FaceColumns &face, int width)
{
    return u"icon %1..%2, label %3..%4 in a button %5 wide"_s.arg(face.iconLeft)
        .arg(face.iconRight)
        .arg(face.labelLeft)
        .arg(face.labelRight)
        .arg(width);
}

} // namespace

class ButtonFaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    void iconAndLabelStayTogether_data()
    {
        QTest::addColumn<QString>("buttonStyle");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dark");
        // The button's direction against the interface's: the same, or turned on purpose
        // (an icon that trails its label).
        QTest::addColumn<bool>("turned");
        QTest::addColumn<bool>("keyboardFocus");
        const QStringList kinds { QString(),   u"elevated"_s, u"outlined"_s,   u"tonal"_s,         u"text"_s,
                                  u"danger"_s, u"success"_s,  u"dangerText"_s, u"dangerOutlined"_s };
        for (const QString &kind : kinds) {
            const QByteArray name = kind.isEmpty() ? QByteArray("filled") : kind.toLatin1();
            for (const QString &locale : { u"ar"_s, u"en"_s }) {
                for (const bool dark : { true, false })
                    QTest::addRow("%s %s %s", name.constData(), qPrintable(locale), dark ? "dark" : "light")
                        << kind << locale << dark << false << false;
                QTest::addRow("%s %s turned", name.constData(), qPrintable(locale))
                    << kind << locale << (locale == u"ar") << true << false;
            }
        }
        for (const QString &locale : { u"ar"_s, u"en"_s })
            QTest::addRow("filled %s keyboard focus", qPrintable(locale))
                << QString() << locale << true << false << true;
    }

    void iconAndLabelStayTogether()
    {
        QFETCH(QString, buttonStyle);
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        QFETCH(bool, turned);
        QFETCH(bool, keyboardFocus);
        darkModeActive = dark;
        AppTheme::apply(locale);

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *button = new QPushButton(locale == u"ar" ? u"تواصل مع المتجر"_s : u"Chat with the store"_s);
        if (!buttonStyle.isEmpty())
            button->setProperty("buttonStyle", buttonStyle);
        button->setIcon(squareIcon());
        button->setIconSize(QSize(iconSide, iconSide));
        button->setFixedWidth(buttonWidth);
        auto *field = new QLineEdit;
        column->addWidget(field);
        column->addWidget(button);
        const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        QCOMPARE(rtl, locale == u"ar");
        if (turned)
            button->setLayoutDirection(rtl ? Qt::LeftToRight : Qt::RightToLeft);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (keyboardFocus) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(keyboardfocus::hasKeyboardFocus(button));
        }

        // With the page behind it: some kinds are a tint over the page.
        const QImage image = window.grab(button->geometry()).toImage();
        const FaceColumns face = faceColumns(image);
        const QString seen = describe(face, image.width());
        QVERIFY2(face.iconLeft >= 0 && face.labelLeft >= 0, qPrintable(seen));
        QCOMPARE(face.iconRight - face.iconLeft + 1, iconSide);
        // The icon on the side the button reads from, a few pixels from the label.
        const bool iconOnTheRight = button->layoutDirection() == Qt::RightToLeft;
        const int gap
            = iconOnTheRight ? face.iconLeft - face.labelRight - 1 : face.labelLeft - face.iconRight - 1;
        QVERIFY2(gap >= 1 && gap <= 8, qPrintable(seen));
        // The pair in the middle of the button.
        const int left = qMin(face.iconLeft, face.labelLeft);
        const int right = qMax(face.iconRight, face.labelRight);
        const int margins = left - (image.width() - 1 - right);
        QVERIFY2(qAbs(margins) <= 6, qPrintable(seen));
    }
};

KESTOVA_TEST(ButtonFaceTest)

} // namespace buttonfacetest
#include "button_face_test.moc"
