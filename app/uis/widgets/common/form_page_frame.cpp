#include "uis/widgets/common/form_page_frame.h"

#include "toolkit/app_bar.h"

#include <QScrollArea>
#include <QVBoxLayout>

FormPageFrame buildFormPage(QWidget *screen, const QMargins &margins, int spacing)
{
    FormPageFrame frame;
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame.appBar = new AppBar({}, screen);
    layout->addWidget(frame.appBar);
    frame.scroll = new QScrollArea(screen);
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    // The page shows through (the sheet makes scroll areas transparent). A viewport left
    // to fill itself would be drawn as a styled background instead, which the sheet's
    // cache remembers after the page is gone.
    frame.scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(frame.scroll, 1);
    frame.page = new QWidget;
    frame.column = new QVBoxLayout(frame.page);
    frame.column->setContentsMargins(margins);
    frame.column->setSpacing(spacing);
    frame.scroll->setWidget(frame.page);
    return frame;
}
