#pragma once

#include "uis/widgets/common/app_card.h"

#include <QString>

class QLabel;
class QVBoxLayout;

// One section of an order page (the customer's, the store's, the administrator's
// sheet): a card with a bold title at the top of a column that the page fills (an
// address, the lines, the timeline, ...). With an icon the title follows a gold icon and
// the content starts a little lower.
class OrderSectionCard : public AppCard
{
    Q_OBJECT

public:
    struct Parts
    {
        QString card; // object name of the card
        QString heading; // object name of the title
        QString icon = {}; // an icon before the title; none when empty
    };

    explicit OrderSectionCard(const Parts &parts, QWidget *parent = nullptr);
    OrderSectionCard(const Parts &parts, Options options, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return _column; }
    QLabel *heading() const { return _heading; }
    void setTitle(const QString &title);

private:
    void _build(const Parts &parts);

    QVBoxLayout *_column = nullptr;
    QLabel *_heading = nullptr;
};
