#pragma once

#include "toolkit/kit_button.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPainterPath>

// The base of everything a user taps that is not a standard push button: cards and rows
// that act on a click, segments, chips, tabs, switches. Each gets the same behaviour:
//  - reached with Tab (a mouse click does not take the focus from a text field);
//  - acts on Enter, Return or Space as on a click (clicked() is emitted);
//  - shows a light veil of the text colour while hovered, pressed or focused;
//  - is exposed to assistive technology with a role (setAccessibleRole) and a name (the
//    accessible name, else its text, else its tooltip, else the texts inside it in
//    order), and its press action does exactly what a click does.
// A tap widget that is not interactive (a card without an action) takes no focus,
// passes clicks on to its parent and is exposed in its passive role, without actions.
//
//   class LanguageRow : public TapWidget {
//   public:
//       LanguageRow() { setAccessibleRole(QAccessible::RadioButton); ... a layout with labels ... }
//   };
//   connect(row, &TapWidget::clicked, this, [this] { _choose(code); });
//   row->setSelected(code == locale);      // read out as "checked"
//
// accessibility::install() (done by the first tap widget) also gives every standard
// button a name: an icon-only button is named by its tooltip; and it puts in place the
// application-wide rules of the keyboard (keyboardfocus) and of the wheel (choicewheel).
class TapWidget : public QAbstractButton, public KitButton
{
    Q_OBJECT

public:
    explicit TapWidget(QWidget *parent = nullptr);
    ~TapWidget() override;

    void setInteractive(bool interactive);
    bool isInteractive() const { return _interactive; }

    // The role while interactive (default Button) and while not (default Grouping).
    void setAccessibleRole(QAccessible::Role role);
    void setPassiveRole(QAccessible::Role role);
    QAccessible::Role accessibleRole() const { return _interactive ? _role : _passiveRole; }

    // Whether it stands for the chosen item of a set (a segment, a tab, a language row):
    // read out as checked. Checkable widgets report isChecked() instead.
    void setSelected(bool selected);
    bool isSelected() const { return isCheckable() ? isChecked() : _selected; }

    // The name that assistive technology reads.
    virtual QString accessibleText() const;

    // The corner radius of the veil; negative: no veil (the subclass paints its own).
    void setVeilRadius(qreal radius);
    bool isHovered() const { return _hovered; }
    // Focused by the keyboard (Tab, Shift+Tab, a shortcut), not by a window opening.
    bool hasKeyboardFocus() const { return hasFocus() && _keyboardFocus; }
    // The shape the keyboard's focus ring was last drawn along (widget coordinates): the
    // widget's own shape when it paints one (a card, a pill), else a rounded box. Empty
    // until the ring has been drawn.
    QPainterPath ringShape() const { return _ringShape; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The veil over `shape`: nothing unless hovered, pressed or focused.
    void paintVeil(QPainter &painter, const QPainterPath &shape) const;

    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool _interactive = true;
    bool _selected = false;
    bool _hovered = false;
    bool _keyboardFocus = false;
    qreal _veilRadius = 12;
    QAccessible::Role _role = QAccessible::Button;
    QAccessible::Role _passiveRole = QAccessible::Grouping;
    QPainterPath _ringShape;
};

namespace accessibility {

// Puts the toolkit's accessible interfaces in place (once; later calls do nothing):
// tap widgets, and standard buttons named by their text or, when they show only an
// icon, by their tooltip, whose press action clicks them.
void install();

// The readable text of a widget's descendants, in order, skipping interactive ones
// (they have names of their own); rich text is read as plain text.
QString textsInside(const QWidget *widget);

} // namespace accessibility
