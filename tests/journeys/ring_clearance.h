#pragma once

// Whether the text of a focused control keeps clear of its focus ring: the ring is drawn
// inside the control's edge, and a letter on it reads as torn. It sees the text of labels;
// text a control paints itself (the kit's buttons, which keep their own padding) is not
// seen.
#include "toolkit/keyboard_focus.h"
#include "toolkit/tap_widget.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextDocumentFragment>

namespace ringclearance {

using namespace Qt::StringLiterals;

// The first label of `control` whose letters lie on its focus ring, with where: nothing
// when the control draws no ring or its text keeps clear of it. The ring of a tap widget
// follows the shape it last drew it along; that of Qt's own buttons, their rounded edge.
// A label of a control nested inside it belongs to that control's ring.
inline QString textUnderRing(QWidget *control)
{
    QPainterPath shape;
    if (auto *tap = qobject_cast<TapWidget *>(control)) {
        if (!tap->isInteractive() || !tap->hasKeyboardFocus())
            return {};
        (void)tap->grab(); // drawn now, so that the ring's shape is the one on screen
        shape = tap->ringShape();
    } else if (keyboardfocus::ringDueOver(control)) {
        shape = keyboardfocus::buttonRingShape(QRectF(control->rect()));
    }
    if (shape.isEmpty())
        return {};
    // Where the ring is drawn: a stroke centred on the edge, clipped to the inside.
    QImage ring(control->size(), QImage::Format_Alpha8);
    ring.fill(0);
    {
        QPainter painter(&ring);
        painter.setClipPath(shape);
        painter.setPen(QPen(Qt::black, 2 * keyboardfocus::ringDepth));
        painter.drawPath(shape);
    }
    for (QLabel *label : control->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty())
            continue;
        bool ownRing = false;
        for (QWidget *up = label->parentWidget(); up && up != control; up = up->parentWidget())
            ownRing = ownRing || (up->focusPolicy() & Qt::TabFocus);
        if (ownRing)
            continue;
        // The label's own paint alone, on nothing: no background of the window, no children.
        QImage letters(label->size(), QImage::Format_ARGB32);
        letters.fill(Qt::transparent);
        label->render(&letters, QPoint(), QRegion(), QWidget::RenderFlags());
        // A label that paints a background of its own (a count's badge, a pill) covers the
        // ring where it lies, and its letters stand on that background, not on the ring.
        qsizetype opaque = 0;
        for (int y = 0; y < letters.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(letters.constScanLine(y));
            for (int x = 0; x < letters.width(); ++x)
                opaque += qAlpha(line[x]) == 255 ? 1 : 0;
        }
        if (opaque * 2 > qsizetype(letters.width()) * letters.height())
            continue;
        const QPoint at = label->mapTo(control, QPoint(0, 0));
        for (int y = 0; y < letters.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(letters.constScanLine(y));
            for (int x = 0; x < letters.width(); ++x) {
                const QRgb pixel = line[x];
                if (qAlpha(pixel) < 128)
                    continue;
                const QPoint onControl = at + QPoint(x, y);
                if (ring.rect().contains(onControl) && ring.constScanLine(onControl.y())[onControl.x()] != 0)
                    return u"the text \"%1\" lies on its focus ring at (%2, %3) of %4x%5"_s.arg(
                        QTextDocumentFragment::fromHtml(label->text()).toPlainText().left(40),
                        QString::number(onControl.x()), QString::number(onControl.y()),
                        QString::number(control->width()), QString::number(control->height()));
            }
        }
    }
    return {};
}

} // namespace ringclearance
