#pragma once

#include <QString>

// The few words of the toolkit's own controls that assistive technology reads (the
// names of the back, close and refresh buttons), in the language of the frame. The application
// installs them at every change of language, before it tells the widgets; until then
// they are empty.
struct ToolkitTexts
{
    QString back;
    QString close;
    QString refresh;

    static const ToolkitTexts &current();
    static void install(ToolkitTexts texts);
};
