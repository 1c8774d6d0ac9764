#pragma once

#include "toolkit/design_tokens.h"

#include <QMargins>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QVBoxLayout;

// The gold header card of the summary pages (orders, wallet, dashboards): a diagonal
// gradient from gold at the top start to light gold (dark look) or deep gold (light
// look) at the bottom end, corners rounded by 32, 32 of space inside and a soft gold
// shadow below. Texts on it take the tone Tone::surface (near-black on dark, white on
// light) through inkTone(); it follows a change of look by itself.
//
//   auto *header = new GoldGradientCard(this);
//   auto *title = themedlabel::create(TextRole::headlineSmall, u"ordersTitle"_s, header, GoldGradientCard::inkTone());
//   header->addWidget(title);
class GoldGradientCard : public QWidget
{
    Q_OBJECT

public:
    explicit GoldGradientCard(QWidget *parent = nullptr);

    // The tone of texts and icons on the gold.
    static constexpr auto inkTone() { return Tone::surface; }

    QVBoxLayout *column() const { return _column; }
    void addWidget(QWidget *widget, int stretch = 0);
    void setPadding(const QMargins &padding);
    void setRadius(int radius);
    void setShadow(bool shadow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _restyle();

    QVBoxLayout *_column = nullptr;
    QGraphicsDropShadowEffect *_shadow = nullptr;
    int _radius = 32;
};
