#pragma once

#include "toolkit/design_tokens.h"
#include "toolkit/tap_widget.h"

#include <QColor>
#include <QMargins>
#include <QVariantAnimation>
#include <functional>
#include <optional>

class QVBoxLayout;

// A rounded surface with a thin border around one content widget. Its fill and border
// are tones (the surface and the line by default, or e.g. the success colour at 8 %),
// chosen once and followed through every change of look; a colour of its own (a
// record's colour) stays as given. With a tap action the whole card reacts to the
// pointer, to Enter and Space when focused with Tab, and to assistive technology's
// press, and is read out by the texts inside it; without one it does not react.
// Changes of fill, border and radius made while shown animate over 200 ms.
// Object name "appCard" unless the screen gives another.
//
//   auto *tile = new AppCard(content, { .onTap = [this] { _open(); }, .fill = Tone::success,
//                                       .fillOpacity = 0.08 });
class AppCard : public TapWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QMargins padding { 16, 16, 16, 16 };
        std::optional<QColor> background; // a colour of its own; none: the fill tone
        std::function<void()> onTap; // none: not interactive
        int radius = 24;
        std::optional<QColor> borderColor; // a colour of its own; none: the border tone
        Tone fill = Tone::surface;
        qreal fillOpacity = 1.0;
        Tone border = Tone::line;
        qreal borderOpacity = 1.0;
    };

    explicit AppCard(QWidget *content = nullptr, QWidget *parent = nullptr);
    AppCard(QWidget *content, Options options, QWidget *parent = nullptr);

    // Replaces the content; the card owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }

    void setFill(Tone tone, qreal opacity = 1.0);
    void setBorder(Tone tone, qreal opacity = 1.0);
    void setBackground(const QColor &color);
    void setBorderColor(const QColor &color);
    void setRadius(int radius);
    void setOnTap(std::function<void()> onTap);

    // The colours painted now (the end of a running change).
    QColor background() const;
    QColor borderColor() const;
    int radius() const { return int(_radius); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Look
    {
        std::optional<QColor> color;
        Tone tone;
        qreal opacity;
        QColor resolved() const;
    };

    void _changeLook(const Look &fill, const Look &border, qreal radius);
    void _updateMask();

    QVBoxLayout *_layout = nullptr;
    QWidget *_content = nullptr;
    QMargins _padding;
    std::function<void()> _onTap;
    Look _fill;
    Look _border;
    qreal _radius = 24;
    // While a change animates: the colours it started from.
    QColor _fromBackground, _fromBorder;
    qreal _fromRadius = 24;
    qreal _progress = 1.0;
    QVariantAnimation _animation;
};
