/*
 * A bare widget whose only painting is Qt's automatic background fill.
 */
#include "empty_page.h"

EmptyPage::EmptyPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyPage"));
    setAutoFillBackground(true);
}
