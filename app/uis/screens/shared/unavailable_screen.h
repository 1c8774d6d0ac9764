#pragma once

#include "toolkit/screen.h"

class AppBar;
class PageStates;

// A page for a section this version does not have yet: the app bar with the section's
// title (a translation key; none: no title) and the "Unavailable" state in its body,
// in the language and look in force. Routes of later sections point here until their
// screens exist.
//
//   navigator().push(new UnavailableScreen(u"admin_logistics"_s));
class UnavailableScreen : public Screen
{
    Q_OBJECT

public:
    explicit UnavailableScreen(QString titleKey = {}, QWidget *parent = nullptr);

    PageStates *states() const { return _states; }

protected:
    void build() override;
    void rebuild() override;

private:
    QString _titleKey;
    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
};
