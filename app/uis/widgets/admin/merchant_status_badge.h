#pragma once

#include "toolkit/pill.h"

class AppLocalizations;

// A merchant account's status as a pill: green when approved, red when rejected or
// banned, amber when suspended, gold for anything else (pending, none); its label is the
// status's translation. The merchants list and the merchant page both show it.
class MerchantStatusBadge : public Pill
{
    Q_OBJECT

public:
    explicit MerchantStatusBadge(QWidget *parent = nullptr);

    void setStatus(const QString &status, const AppLocalizations &texts);
    static Tone toneOf(const QString &status);
};
