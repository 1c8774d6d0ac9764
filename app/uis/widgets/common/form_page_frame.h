#pragma once

#include <QMargins>

class AppBar;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The frame of a form page (checkout, a store's registration): the app bar on top, then a
// frameless scroll area taking the rest whose page is one column of cards.
//
//   const FormPageFrame frame = buildFormPage(this, QMargins(appspacing::lg, ...), appspacing::lg);
//   _appBar = frame.appBar;
//   frame.column->addWidget(new AppCard(content, frame.page));
struct FormPageFrame
{
    AppBar *appBar = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
};

// Lays the frame out in `screen` (which has no layout yet); the column has the given
// margins and spacing.
FormPageFrame buildFormPage(QWidget *screen, const QMargins &margins, int spacing);
