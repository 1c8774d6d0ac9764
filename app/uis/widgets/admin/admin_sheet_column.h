#pragma once

#include <functional>

class QVBoxLayout;
class QWidget;

// The column every administration form sheet lays its title, fields and save button
// in: wide margins at the sides and the bottom, a narrow one under the drag handle.
QVBoxLayout *adminSheetColumn(QWidget *sheet);

// Takes away what a sheet's build() made (its layout and the widgets in it), so that
// build() can make the sheet again, in a new language; objects that are not widgets
// (the sheet's GuardedAction) stay.
void clearAdminSheet(QWidget *sheet);

// Makes a sheet again with `build` (after a change of language), keeping what the user
// typed and switched: every text field and switch of the new sheet takes the entry of
// the old one of its name. Choices the sheet keeps in members stay by themselves.
void remakeAdminSheet(QWidget *sheet, const std::function<void()> &build);
