#pragma once

#include "toolkit/modal_overlay.h"
#include "toolkit/radio_group.h"
#include "toolkit/tap_widget.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

// The walk over a screen as a screen reader's view of the application sees it: each
// control a user can reach (buttons, icon buttons, cards and rows that act on a click,
// segments, chips, tabs, switches, text fields) must be reached with Tab, say what it is
// (a role) and what it is for (a name), and buttons must offer the press action that does
// what a click does. In Arabic and Kurdish, every text on screen left in English is found.
namespace testsupport::walk {

using namespace Qt::StringLiterals;

enum class Control { none, button, field };

inline Control controlKind(const QWidget *widget)
{
    if (const auto *tap = qobject_cast<const TapWidget *>(widget))
        return tap->isInteractive() ? Control::button : Control::none;
    if (qobject_cast<const QAbstractButton *>(widget))
        return Control::button;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget)) {
        // The line edit inside an editable combo box is the combo box's own.
        return qobject_cast<const QComboBox *>(widget->parentWidget()) ? Control::none : Control::field;
    }
    return Control::none;
}

inline QString describe(const QWidget *widget)
{
    QString path = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        path += u" \""_s + widget->objectName() + u'"';
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            path += u" in \""_s + up->objectName() + u'"';
            break;
        }
    }
    return path;
}

// Whether assistive technology meets `face` on its way down from the window: each
// interface above it lists the one below among its children (a control placed over a
// scroll area's viewport, not inside it, is left out by Qt's scroll areas).
inline bool inAccessibleTree(QAccessibleInterface *face)
{
    QWidget *window = qobject_cast<QWidget *>(face->object())
        ? static_cast<QWidget *>(face->object())->window()
        : nullptr;
    for (QAccessibleInterface *at = face; at && at->object() != window;) {
        QAccessibleInterface *up = at->parent();
        if (!up || up->indexOfChild(at) < 0)
            return false;
        at = up;
    }
    return true;
}

// A key of the translation table where a text belongs ("created_at"): lower-case words
// joined by underscores.
inline bool looksLikeAKey(const QString &text)
{
    static const QRegularExpression key(u"^[a-z][a-z0-9]*(_[a-z0-9]+)+$"_s);
    return key.match(text.trimmed()).hasMatch();
}

// What is wrong with the controls on screen under `root`, one line each.
inline QStringList problemsUnder(QWidget *root)
{
    QStringList problems;
    int controls = 0;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // What lies below an open sheet or dialog is not there for assistive technology.
        if (!widget->isVisible() || ModalOverlay::covers(widget))
            continue;
        // A name or a tip read out as a raw key, on any widget (a panel, a picture).
        for (const QString &said :
             { widget->accessibleName(), widget->accessibleDescription(), widget->toolTip() }) {
            if (looksLikeAKey(said))
                problems.append(describe(widget) + u": says the raw key "_s + said);
        }
        const Control kind = controlKind(widget);
        if (kind == Control::none)
            continue;
        ++controls;
        const QString where = describe(widget);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            problems.append(where + u": not exposed"_s);
            continue;
        }
        if (!inAccessibleTree(face))
            problems.append(where + u": not in the accessibility tree"_s);
        const QAccessible::Role role = face->role();
        if (role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Grouping
            || role == QAccessible::Pane)
            problems.append(where + u": no role of a control"_s);
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            problems.append(where + u": no name"_s);
        // A choice of a group is reached with the arrows from the group's one Tab stop.
        if (!(widget->focusPolicy() & Qt::TabFocus) && !RadioGroup::of(widget))
            problems.append(where + u": not reached with Tab"_s);
        if (kind == Control::button && widget->isEnabled()) {
            QAccessibleActionInterface *actions = face->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            if (!names.contains(QAccessibleActionInterface::pressAction())
                && !names.contains(QAccessibleActionInterface::toggleAction()))
                problems.append(where + u": no press action"_s);
        }
    }
    if (controls == 0)
        problems.append(u"no controls found under "_s + describe(root));
    return problems;
}

inline bool hasArabicLetter(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFEFF))
            return true;
    }
    return false;
}

// The Latin texts a right-to-left interface may show as they are: the product's and
// the payment services' names, English's own name in the language choice, and what the
// scenes' server and user data say (names, a message, a server's refusal).
inline const QStringList keptInLatin { u"Kestova"_s,       u"English"_s,
                                       u"FIB App"_s,       u"Qi Card"_s,
                                       u"Gemini"_s,        u"IQD"_s,
                                       u"USD"_s,           u"QR"_s,
                                       u"Zainab Kareem"_s, u"Ali Hassan"_s,
                                       u"Ali"_s,           u"Baghdad Fabrics"_s,
                                       u"Silk scarf"_s,    u"Is it still available?"_s,
                                       u"Hello"_s,         u"Chat is resting."_s };

// The words a text shows: without rich text's tags, the direction marks and isolates
// around a name or a number, and the spaces at its ends.
inline QString plainShownText(const QString &shown)
{
    QString text = shown;
    text.remove(QRegularExpression(u"<[^>]*>"_s));
    text.remove(QRegularExpression(u"[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"_s));
    return text.trimmed();
}

// A text a user of the Arabic or Kurdish interface could meet in English: it has Latin
// letters and no Arabic-script letter, and it is no kept name, address (e-mail, web)
// or code (letters run into digits, as in an order number).
inline bool isLeftInEnglish(const QString &shown, const QStringList &alsoKept = {})
{
    QString text = plainShownText(shown);
    if (text.isEmpty() || hasArabicLetter(text))
        return false;
    // Kept names joined as a row shows them ("Ali Hassan • Baghdad Fabrics").
    const QStringList parts = text.split(u" • "_s);
    if (std::all_of(parts.begin(), parts.end(), [&alsoKept](const QString &part) {
            return keptInLatin.contains(part) || alsoKept.contains(part);
        }))
        return false;
    // Dates and times keep the chat's fixed US English pattern ("Mar 1, 9:30 PM").
    if (text.contains(QRegularExpression(u"\\d"_s)))
        text.remove(
            QRegularExpression(u"\\b(AM|PM|IQD|USD|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b"_s));
    if (!text.contains(QRegularExpression(u"[A-Za-z]"_s)))
        return false; // numbers, amounts, times, symbols
    if (text.contains(u'@') || text.contains(u"://"_s))
        return false; // an address
    if (!text.contains(u' ') && text.contains(QRegularExpression(u"\\d"_s)))
        return false; // a code
    return true;
}

inline QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            return button->text();
    }
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->placeholderText();
    const QVariant text = widget->property("text");
    if (text.typeId() == QMetaType::QString)
        return text.toString();
    const QVariant label = widget->property("label");
    return label.typeId() == QMetaType::QString ? label.toString() : QString();
}

// Calls visit(widget, text) for the text of every visible widget under `root` that shows one.
template<typename Visit> void forEachShownText(QWidget *root, Visit &&visit)
{
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const QString text = shownText(widget);
        if (!text.isEmpty())
            visit(widget, text);
    }
}

// Every visible text under `root` left in English, one line each.
inline QStringList englishUnder(QWidget *root, const QStringList &alsoKept = {})
{
    QStringList found;
    forEachShownText(root, [&](QWidget *widget, const QString &text) {
        if (isLeftInEnglish(text, alsoKept))
            found.append(describe(widget) + u": "_s + text);
    });
    return found;
}

// What a walk of a screen finds wrong under `root` in `locale`: the controls a screen
// reader cannot use, and in a right-to-left language the texts left in English (beside
// the kept names, `alsoKept`: the names in a test's own data).
inline QStringList screenWalkProblems(QWidget *root, const QString &locale, const QStringList &alsoKept = {})
{
    QStringList problems = problemsUnder(root);
    if (locale != QStringLiteral("en"))
        problems += englishUnder(root, alsoKept);
    return problems;
}

} // namespace testsupport::walk

// Fails the test when the walk finds anything under `root` in `locale`; the optional
// third argument is a QStringList of the test's own names kept in Latin.
#define VERIFY_SCREEN_WALK(root, locale, ...)                                                                \
    do {                                                                                                     \
        const QStringList walkProblems_                                                                      \
            = testsupport::walk::screenWalkProblems((root), (locale)__VA_OPT__(, ) __VA_ARGS__);             \
        QVERIFY2(walkProblems_.isEmpty(), qPrintable(walkProblems_.join(QLatin1Char('\n'))));                \
    } while (false)
