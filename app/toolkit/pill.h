#pragma once

#include "toolkit/design_tokens.h"
#include "toolkit/tap_widget.h"

#include <QIcon>
#include <QMargins>

// A small label on a tinted, fully rounded background: statuses, badges, counts. Its
// text is in a tone (the accent unless set) and its background the same colour at 12 %
// unless another tone or colour is given; tones follow a change of look by themselves.
// One line, cut with an ellipsis when there is no room. Read-only unless given a tap
// action (a tracking code that copies itself), which makes it a button for the keyboard
// and for assistive technology; read-only pills are read as static text.
//
//   auto *paid = new Pill(t(u"paid"_s), this);
//   paid->setTone(Tone::success);                      // green on 12 % green
//   badge->setTone(Tone::onStatus);
//   badge->setBackgroundTone(Tone::danger);            // white on red
class Pill : public TapWidget
{
    Q_OBJECT

public:
    explicit Pill(const QString &text = {}, QWidget *parent = nullptr);

    // The text, cut to one line's length (statuses and labels may be the server's words).
    void setText(const QString &text);

    void setTone(Tone tone);
    void setBackgroundTone(Tone tone, qreal opacity = 1.0);
    // The background as the text's tone at `opacity` (the default, at 0.12).
    void setBackgroundOpacity(qreal opacity);
    // Colours of its own, for colours that are not tones of the theme (a record's colour).
    void setColor(const QColor &color);
    void setBackground(const QColor &background);
    // Corner radius; a negative value rounds the ends fully (the default).
    void setRadius(int radius);
    void setBold(bool bold);
    // Space around the text: 10 across and 3 up and down unless set.
    void setPadding(const QMargins &padding);
    void setOnTap(std::function<void()> onTap);

    // The colours painted now.
    QColor color() const;
    QColor background() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> _color;
    Tone _tone = Tone::accent;
    std::optional<QColor> _background;
    std::optional<Tone> _backgroundTone;
    qreal _backgroundOpacity = 0.12;
    QMargins _padding { 10, 3, 10, 3 };
    std::function<void()> _onTap;
    int _radius = -1;
    bool _bold = true;
};
