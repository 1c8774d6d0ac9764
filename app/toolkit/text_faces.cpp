/*
 * Gives text widgets a font that suits the text they show, through one event filter on the
 * application. A paint sends an ordinary widget through follow before it draws, while an editor is
 * followed from its polish, its font changes and its textChanged signal. follow compares the
 * family list the widget would have by itself with the one textface::forText returns, and sets a
 * font only when they differ. A property on the widget records that its families come from here,
 * and later calls rely on it to find the way back.
 */
#include "toolkit/text_faces.h"

#include "utils/helpers/text_face.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// Set on a widget whose family list this filter changed.
const char facedProperty[] = "kestovaTextFace";

// What `widget` shows as text; empty for a widget without one.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text().isEmpty() ? line->placeholderText() : line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->document()->isEmpty() ? plain->placeholderText() : plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return rich->document()->isEmpty() ? rich->placeholderText() : rich->toPlainText();
    if (const auto *box = qobject_cast<const QComboBox *>(widget))
        return box->currentText();
    // A `text` property of another type than QString counts as no text.
    const QVariant text = widget->property("text");
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

bool isEditor(const QObject *object)
{
    return qobject_cast<const QPlainTextEdit *>(object) || qobject_cast<const QTextEdit *>(object);
}

class TextFacesFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // An editor paints on its viewport and follows its text instead.
            if (watched->isWidgetType() && !isEditor(watched))
                textfaces::follow(static_cast<QWidget *>(watched));
            break;
        case QEvent::Polish:
        case QEvent::FontChange:
            if (isEditor(watched))
                _followEditor(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        // The event goes on to the widget, which then paints with the font just set.
        return false;
    }

private:
    void _followEditor(QWidget *editor)
    {
        // Polish and font changes can come many times; the property keeps the editor to one
        // connection.
        if (!editor->property("kestovaTextFaceFollowed").toBool()) {
            editor->setProperty("kestovaTextFaceFollowed", true);
            const QPointer<QWidget> guarded(editor);
            const auto follow = [guarded] {
                if (guarded)
                    textfaces::follow(guarded);
            };
            if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
                connect(plain, &QPlainTextEdit::textChanged, this, follow);
            else if (auto *rich = qobject_cast<QTextEdit *>(editor))
                connect(rich, &QTextEdit::textChanged, this, follow);
        }
        textfaces::follow(editor);
    }
};

QPointer<TextFacesFilter> &installedTextFacesFilter()
{
    // The application owns the filter, so the pointer turns null when the application goes and a
    // later one can get its own.
    static QPointer<TextFacesFilter> filter;
    return filter;
}

} // namespace

namespace textfaces {

void install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installedTextFacesFilter())
        return;
    auto *filter = new TextFacesFilter(app);
    app->installEventFilter(filter);
    installedTextFacesFilter() = filter;
}

void follow(QWidget *widget)
{
    const bool faced = widget->property(facedProperty).toBool();
    const QString text = shownText(widget);
    // A widget that was given a family goes on even with empty text, so that it can be turned
    // back.
    if (text.isEmpty() && !faced)
        return;
    // The font the widget has without this filter: its own, with the family list it
    // inherits when the filter set one.
    QFont own = widget->font();
    if (faced) {
        const QWidget *parent = widget->parentWidget();
        own.setFamilies(parent && !widget->isWindow() ? parent->font().families()
                                                      : QApplication::font(widget).families());
    }
    const QFont wanted = textface::forText(own, text);
    // With own families [A, B], a wanted list [V, A, B] goes on to be set, while [A, B] leaves the
    // widget alone or turns it back.
    if (wanted.families() == own.families()) {
        if (!faced)
            return;
        // Back to the inherited list: the family is no longer the widget's own, so a
        // change of language reaches it again.
        QFont inherited = widget->font();
        // Only the family bits are cleared: a size or weight set on the widget itself stays.
        inherited.setResolveMask(inherited.resolveMask()
                                 & ~uint(QFont::FamiliesResolved | QFont::FamilyResolved));
        widget->setProperty(facedProperty, QVariant());
        widget->setFont(inherited);
        return;
    }
    // Setting a font causes another paint, which comes back here; stopping at equal families ends
    // that loop.
    if (faced && widget->font().families() == wanted.families())
        return;
    // Marked before setFont, which sends FontChange at once: for an editor that re-enters follow,
    // and the nested call must already know that these families are not the widget's own.
    widget->setProperty(facedProperty, true);
    widget->setFont(wanted);
}

} // namespace textfaces
