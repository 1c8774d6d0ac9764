#include "toolkit/choice_wheel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A control whose value the wheel turns: a drop-down, a spin box, a slider (a scroll
// bar turns the page it belongs to and stays as it is).
bool turnsWithTheWheel(const QObject *object)
{
    if (qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object))
        return true;
    return qobject_cast<const QAbstractSlider *>(object) && !qobject_cast<const QScrollBar *>(object);
}

class ChoiceWheelFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (turnsWithTheWheel(watched)) {
                // Qt gives a control with the wheel in its focus policy the focus as the
                // wheel passes over it, and then turns it.
                auto *widget = static_cast<QWidget *>(watched);
                if (widget->focusPolicy() == Qt::WheelFocus)
                    widget->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (turnsWithTheWheel(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
                _passOn(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Hands the wheel to the widgets around `control`, inner first, until one takes it (the
    // scroll area of the page or sheet), as Qt passes on a wheel a widget leaves alone.
    static void _passOn(QWidget *control, QWheelEvent *event)
    {
        event->accept();
        QPointF position = event->position();
        QWidget *from = control;
        for (QWidget *up = control->parentWidget(); up; from = up, up = up->parentWidget()) {
            position += from->pos();
            QWheelEvent passed(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                               event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                               event->source(), event->pointingDevice());
            passed.setTimestamp(event->timestamp());
            QCoreApplication::sendEvent(up, &passed);
            if (passed.isAccepted() || up->isWindow() || up->testAttribute(Qt::WA_NoMousePropagation))
                return;
        }
    }
};

} // namespace

namespace choicewheel {

void install()
{
    static QPointer<ChoiceWheelFilter> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new ChoiceWheelFilter(app);
    app->installEventFilter(installed);
}

} // namespace choicewheel
