#include "toolkit/tap_widget.h"

#include "toolkit/button_face.h"
#include "toolkit/choice_wheel.h"
#include "toolkit/design_tokens.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/radio_group.h"
#include "toolkit/server_text.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocumentFragment>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The tap widget being painted and the shape its paint gave the veil: paints run one at
// a time on the UI thread.
struct TapPaint
{
    const TapWidget *widget = nullptr;
    std::optional<QPainterPath> shape;
};

TapPaint &tapPaint()
{
    static TapPaint paint;
    return paint;
}

QString plain(const QString &text)
{
    if (Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
    return text.trimmed();
}

// "&Save" reads "Save"; "&&" stays one "&".
QString withoutMnemonic(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                out.append(u'&'), ++i;
            continue;
        }
        out.append(text.at(i));
    }
    return out;
}

QString buttonName(const QAbstractButton *button)
{
    if (!button->accessibleName().isEmpty())
        return button->accessibleName();
    const QString text = withoutMnemonic(button->text()).trimmed();
    if (!text.isEmpty())
        return text;
    const QString tip = plain(button->toolTip());
    if (!tip.isEmpty())
        return tip;
    // Buttons that lay out their own labels (an icon beside a text).
    return accessibility::textsInside(button);
}

// One interface for tap widgets and standard buttons: a role, a name, a checked or
// selected state, and press and toggle actions that click.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    { }

    QAccessible::Role role() const override
    {
        const QAbstractButton *button = _button();
        if (const TapWidget *tap = _tap()) {
            const QAccessible::Role role = tap->accessibleRole();
            return role == QAccessible::Button && button->isCheckable() ? QAccessible::CheckBox : role;
        }
        if (button->isCheckable())
            return button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const TapWidget *tap = _tap();
            const QString name = tap ? tap->accessibleText() : buttonName(_button());
            // A name may be a server's (a product's title): read out capped to a line.
            if (!name.isEmpty())
                return servertext::line(name);
        }
        return servertext::full(QAccessibleWidget::text(kind));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!_interactive()) {
            state.focusable = false;
            return state;
        }
        // A choice of a group is reached with the arrows from the group's one Tab stop.
        if (RadioGroup::of(widget()))
            state.focusable = true;
        const QAbstractButton *button = _button();
        const TapWidget *tap = _tap();
        const bool selected = tap ? tap->isSelected() : button->isChecked();
        switch (role()) {
        case QAccessible::PageTab:
            state.selectable = true;
            state.selected = selected;
            break;
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
            state.checkable = true;
            state.checked = selected;
            break;
        default:
            if (button->isCheckable()) {
                state.checkable = true;
                state.checked = button->isChecked();
            }
            break;
        }
        state.pressed = button->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (_canAct()) {
            names << pressAction();
            if (_button()->isCheckable())
                names << toggleAction();
        }
        names << QAccessibleWidget::actionNames();
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            // Exactly what a click does, at once; nothing below an open sheet or dialog.
            if (_canAct())
                _button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction() && _interactive())
            return { u"Space"_s, u"Return"_s };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAbstractButton *_button() const { return static_cast<QAbstractButton *>(widget()); }
    const TapWidget *_tap() const { return qobject_cast<const TapWidget *>(widget()); }
    bool _interactive() const
    {
        const TapWidget *tap = _tap();
        return !tap || tap->isInteractive();
    }
    bool _canAct() const
    {
        return _interactive() && widget()->isEnabled() && !ModalOverlay::covers(widget());
    }
};

QAccessibleInterface *buttonFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Asked for each class from the most derived up, before Qt's own factories: check
    // boxes and radio buttons keep Qt's interfaces, met at their own class first.
    if (className == QLatin1String("TapWidget") || className == QLatin1String("QPushButton")
        || className == QLatin1String("QToolButton") || className == QLatin1String("QAbstractButton"))
        return new ButtonAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// A scroll view of the toolkit's own (a list, a grid): its viewport, its scroll bars and
// what stands over the viewport on the view itself (a store's header with its way back).
// Qt's interface for scroll areas lists the viewport and the bars only, and leaves such
// controls out of the tree.
class ScrollViewAccessible : public QAccessibleWidget
{
public:
    explicit ScrollViewAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Client)
    { }
};

QAccessibleInterface *scrollViewFactory(const QString &className, QObject *object)
{
    // Asked at QAbstractScrollArea only for views Qt has no interface of its own for (Qt's
    // text edits, item views and scroll areas answer at their own class first).
    if (className == QLatin1String("QAbstractScrollArea") && object && object->isWidgetType())
        return new ScrollViewAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

namespace accessibility {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(buttonFactory);
    QAccessible::installFactory(scrollViewFactory);
    ModalOverlay::installAccessibility();
    keyboardfocus::install();
    // The keyboard's ring over Qt's own buttons.
    buttonface::install();
    choicewheel::install();
}

QString textsInside(const QWidget *widget)
{
    QStringList parts;
    const auto walk = [&parts, widget](const QWidget *parent, const auto &self) -> void {
        for (const QObject *object : parent->children()) {
            const auto *child = qobject_cast<const QWidget *>(object);
            if (!child || child->isWindow() || !child->isVisibleTo(widget))
                continue;
            // Controls inside are read by their own names.
            if (child->focusPolicy() & Qt::TabFocus)
                continue;
            QString text = child->accessibleName();
            if (text.isEmpty()) {
                const QVariant property = child->property("text");
                if (property.typeId() == QMetaType::QString)
                    text = plain(property.toString());
            }
            if (!text.isEmpty())
                parts.append(text);
            else
                self(child, self);
        }
    };
    walk(widget, walk);
    return parts.join(u", "_s);
}

} // namespace accessibility

TapWidget::TapWidget(QWidget *parent)
    : QAbstractButton(parent)
{
    accessibility::install();
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setInteractive(true);
}

TapWidget::~TapWidget() = default;

void TapWidget::setInteractive(bool interactive)
{
    _interactive = interactive;
    // Tab reaches it; a click does not take the focus (a field keeps its caret).
    setFocusPolicy(interactive ? Qt::TabFocus : Qt::NoFocus);
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!interactive)
        setDown(false);
    update();
}

void TapWidget::setAccessibleRole(QAccessible::Role role)
{
    _role = role;
}

void TapWidget::setPassiveRole(QAccessible::Role role)
{
    _passiveRole = role;
}

void TapWidget::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QString TapWidget::accessibleText() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    const QString own = withoutMnemonic(text()).trimmed();
    if (!own.isEmpty())
        return own;
    const QString tip = plain(toolTip());
    if (!tip.isEmpty())
        return tip;
    return accessibility::textsInside(this);
}

void TapWidget::setVeilRadius(qreal radius)
{
    _veilRadius = radius;
    update();
}

QSize TapWidget::sizeHint() const
{
    return layout() ? layout()->totalSizeHint() : QAbstractButton::sizeHint();
}

QSize TapWidget::minimumSizeHint() const
{
    return layout() ? layout()->totalMinimumSize() : QAbstractButton::minimumSizeHint();
}

void TapWidget::paintEvent(QPaintEvent *)
{
    if (_veilRadius < 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), _veilRadius, _veilRadius);
    paintVeil(painter, shape);
}

void TapWidget::paintVeil(QPainter &painter, const QPainterPath &shape) const
{
    if (!_interactive || !isEnabled() || !(_hovered || isDown() || hasKeyboardFocus()))
        return;
    // The toolkit's answer to a touch: a light veil of the text colour.
    QColor veil = DesignTokens::current().text;
    veil.setAlphaF(isDown() ? 0.10f : 0.05f);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(veil);
    painter.drawPath(shape);
    painter.restore();
    // The keyboard's ring follows this shape once the paint is done.
    if (tapPaint().widget == this)
        tapPaint().shape = shape;
}

bool TapWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        const TapPaint outer = std::exchange(tapPaint(), TapPaint { this, std::nullopt });
        const bool done = QAbstractButton::event(event);
        const std::optional<QPainterPath> painted = std::exchange(tapPaint(), outer).shape;
        // Over whatever the widget painted, in its own shape when it gave one (a card, a
        // pill), else a rounded box: the ring every control shows for the keyboard's focus.
        if (_interactive && isEnabled() && hasKeyboardFocus()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            if (painted) {
                _ringShape = *painted;
            } else {
                const qreal radius = _veilRadius >= 0 ? _veilRadius : qMin<qreal>(10.0, height() / 2.0);
                _ringShape = QPainterPath();
                _ringShape.addRoundedRect(QRectF(rect()), radius, radius);
            }
            keyboardfocus::paintRing(painter, _ringShape);
        }
        return done;
    }
    case QEvent::Enter:
    case QEvent::HoverEnter:
        if (!_hovered) {
            _hovered = true;
            update();
        }
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (_hovered) {
            _hovered = false;
            update();
        }
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TapWidget::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    _keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TapWidget::keyPressEvent(QKeyEvent *event)
{
    if (!_interactive) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain
        && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TapWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!_interactive) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void TapWidget::mousePressEvent(QMouseEvent *event)
{
    if (!_interactive) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_interactive) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void TapWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!_interactive) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void TapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!_interactive) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

bool TapWidget::hitButton(const QPoint &pos) const
{
    return _interactive && rect().contains(pos);
}
