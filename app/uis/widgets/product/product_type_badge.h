#pragma once

#include <QWidget>

class ElidedTextLabel;
class ToneIcon;

// A small pill naming a special kind of product: an icon and a label in gold on gold at
// 8 %, corners rounded by 6; the label is one line, cut with an ellipsis when short of
// room. Object name "productTypeBadge"; the label "productTypeBadgeLabel".
class ProductTypeBadge : public QWidget
{
    Q_OBJECT

public:
    ProductTypeBadge(const QString &icon, const QString &label, QWidget *parent = nullptr);

    void set(const QString &icon, const QString &label);
    QString label() const;
    QString icon() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToneIcon *_icon = nullptr;
    ElidedTextLabel *_label = nullptr;
};
