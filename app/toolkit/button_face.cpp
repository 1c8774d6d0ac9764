#include "toolkit/button_face.h"

#include "toolkit/keyboard_focus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <typeinfo>

namespace {

// The room QPushButton's size hint leaves between its icon and its label.
constexpr int buttonFaceGap = 4;

bool hasIconAndLabel(const QPushButton *button)
{
    const QString label = button->text();
    return !button->icon().isNull() && !label.isEmpty() && !label.contains(QLatin1Char('\n'))
        && !button->menu();
}

// The button as its style sees it (what QPushButton hands its style when it paints).
QStyleOptionButton buttonFaceOption(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    if (button->isChecked())
        option.state |= QStyle::State_On;
    if (!button->isFlat() && !button->isDown())
        option.state |= QStyle::State_Raised;
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

class ButtonFaceFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A plain push button (not a subclass: those paint themselves).
        const bool plain = typeid(*widget) == typeid(QPushButton);
        const bool ring = keyboardfocus::ringDueOver(widget);
        if (!plain && !ring)
            return false;
        const bool painted = plain && buttonface::paint(static_cast<QPushButton *>(widget));
        if (!ring)
            return painted;
        // The button first (its face, or its own paint), the ring over it.
        if (!painted)
            static_cast<QObject *>(widget)->event(event);
        QPainter painter(widget);
        keyboardfocus::paintButtonRing(painter, QRectF(widget->rect()));
        return true;
    }
};

QPointer<ButtonFaceFilter> &installedButtonFaceFilter()
{
    static QPointer<ButtonFaceFilter> filter;
    return filter;
}

} // namespace

namespace buttonface {

void install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installedButtonFaceFilter())
        return;
    auto *filter = new ButtonFaceFilter(app);
    app->installEventFilter(filter);
    installedButtonFaceFilter() = filter;
}

void uninstall()
{
    delete installedButtonFaceFilter().data();
}

bool paint(QPushButton *button)
{
    if (!button || !hasIconAndLabel(button))
        return false;
    const QStyleOptionButton option = buttonFaceOption(button);
    QStylePainter painter(button);

    // The panel: the style's whole button without its icon and label.
    QStyleOptionButton panel = option;
    panel.text.clear();
    panel.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, panel);

    QStyle *style = button->style();
    const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const bool enabled = option.state & QStyle::State_Enabled;
    QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
    if (enabled && (option.state & QStyle::State_HasFocus))
        mode = QIcon::Active;
    const QIcon::State iconState = (option.state & QStyle::State_On) ? QIcon::On : QIcon::Off;
    const QPixmap pixmap = option.icon.pixmap(option.iconSize, button->devicePixelRatio(), mode, iconState);
    const QSize iconSize = pixmap.deviceIndependentSize().toSize();
    const int labelWidth
        = option.fontMetrics.boundingRect(contents, Qt::TextShowMnemonic, option.text).width();

    // The pair centred in the contents; when it is wider, it starts at the reading-start
    // edge and the label runs past the other one, as a label alone would.
    const bool rtl = option.direction == Qt::RightToLeft;
    const int pairWidth = iconSize.width() + buttonFaceGap + labelWidth;
    const int slack = contents.width() - pairWidth;
    const int left = contents.left() + (slack >= 0 ? slack / 2 : (rtl ? slack : 0));
    QRect iconRect(QPoint(rtl ? left + pairWidth - iconSize.width() : left,
                          contents.top() + (contents.height() - iconSize.height()) / 2),
                   iconSize);
    const QRect labelRect(rtl ? left : left + iconSize.width() + buttonFaceGap, contents.top(), labelWidth,
                          contents.height());
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        iconRect.translate(style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, button),
                           style->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, button));
    painter.drawPixmap(iconRect, pixmap);

    // The label by the style, centred in a box of its own width: the sheet's colour and
    // font for the button's state, whatever direction the painter has.
    QStyleOptionButton label = option;
    label.icon = QIcon();
    label.rect = labelRect;
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    return true;
}

} // namespace buttonface
