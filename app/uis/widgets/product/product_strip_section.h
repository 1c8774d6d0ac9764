#pragma once

#include <QString>
#include <QWidget>

class CardStrip;
class QLabel;

// A heading over a sideways strip of product tiles, 32 below what comes before: a
// store's other products, related products. The page binds the tiles through
// strip()->setRecords<Tile>(...) and hides the section when it has none.
class ProductStripSection : public QWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QString heading; // object name of the heading
        QString strip; // object name of the strip
        QString icon = {}; // a gold icon before the heading; none when empty
    };

    explicit ProductStripSection(const Parts &parts, QWidget *parent = nullptr);

    void setHeading(const QString &text);
    CardStrip *strip() const { return _strip; }

private:
    QLabel *_heading = nullptr;
    CardStrip *_strip = nullptr;
};
