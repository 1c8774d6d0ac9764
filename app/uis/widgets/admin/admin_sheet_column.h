#pragma once

class QVBoxLayout;
class QWidget;

// The column every administration form sheet lays its title, fields and save button
// in: wide margins at the sides and the bottom, a narrow one under the drag handle.
QVBoxLayout *adminSheetColumn(QWidget *sheet);
