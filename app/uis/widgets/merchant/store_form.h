#pragma once

#include "toolkit/design_tokens.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// The cards the merchant's store forms (the store's registration, the identity check,
// the payout settings) lay out alike, one under another on the form page `page` (whose
// widgets live in `host`).
namespace storeform {

// The card on top: a bold title in `titleTone` over a muted explanation, both wrapping;
// `column` takes any further line.
struct Intro
{
    QLabel *title = nullptr;
    QLabel *text = nullptr;
    QVBoxLayout *column = nullptr;
};
Intro intro(QVBoxLayout *page, QWidget *host, const QString &titleName, const QString &textName,
            Tone titleTone = Tone::text);

// The card of the form itself, with a stretch under it: its fields go into `fields`,
// which lays them out under one another inside `form`.
struct Form
{
    QWidget *form = nullptr;
    QVBoxLayout *fields = nullptr;
};
Form form(QVBoxLayout *page, QWidget *host);

} // namespace storeform
