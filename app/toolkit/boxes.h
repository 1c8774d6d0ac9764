#pragma once

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The column and the row a card or a section lays its parts out in: no margins of their
// own (the card gives them) and `spacing` between the parts. On `owner` they lay out that
// widget; without one they are nested into another box.
//
//   auto *column = boxes::column(content, appspacing::sm);
//   auto *top = boxes::row(appspacing::md);
//   column->addLayout(top);
namespace boxes {

inline QVBoxLayout *column(QWidget *owner, int spacing = 0)
{
    auto *box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

inline QHBoxLayout *row(QWidget *owner, int spacing = 0)
{
    auto *box = new QHBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

inline QVBoxLayout *column(int spacing = 0)
{
    return column(nullptr, spacing);
}

inline QHBoxLayout *row(int spacing = 0)
{
    return row(nullptr, spacing);
}

} // namespace boxes
