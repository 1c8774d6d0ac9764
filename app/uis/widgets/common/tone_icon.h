#pragma once

#include "toolkit/design_tokens.h"

#include <QWidget>

// An icon of the application's icon font in a tone of the theme, painted when shown, so
// it follows a change of look by itself. Names that read along the line (arrows,
// chevrons) are mirrored in right-to-left layouts when `mirrored` is set. A picture, not
// a control: it takes no focus and lets clicks through to the row that holds it.
//
//   auto *chevron = new ToneIcon(u"chevron_right"_s, Tone::muted, 24, row);
//   chevron->setMirrored(true);
class ToneIcon : public QWidget
{
    Q_OBJECT

public:
    ToneIcon(const QString &name, Tone tone, int size, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setTone(Tone tone, qreal opacity = 1.0);
    void setMirrored(bool mirrored);
    const QString &name() const { return _name; }
    Tone tone() const { return _tone; }

    QSize sizeHint() const override { return { _size, _size }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    Tone _tone;
    qreal _opacity = 1.0;
    int _size;
    bool _mirrored = false;
};
