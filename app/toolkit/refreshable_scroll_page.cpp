/*
 * Sets up a frameless scroll area around one top-aligned column and attaches a RefreshControl,
 * whose refreshingChanged signal is passed on as the page's own. All parts exist once the
 * constructor ends, so the inline accessors of the header use their pointers without a null check.
 */
#include "toolkit/refreshable_scroll_page.h"

#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RefreshableScrollPage::RefreshableScrollPage(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(u"refreshableScrollPage"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QScrollArea { background: transparent; }"_s);

    _content = new QWidget;
    _content->setObjectName(u"refreshableScrollContent"_s);
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // Sections keep their natural heights; extra room stays below the last one.
    _column->setAlignment(Qt::AlignTop);
    // The scroll area owns the content from here on. The column is already installed because Qt
    // wants the layout in place before setWidget().
    setWidget(_content);

    _refresh = new RefreshControl(this);
    connect(_refresh, &RefreshControl::refreshingChanged, this, &RefreshableScrollPage::refreshingChanged);
}

void RefreshableScrollPage::setContentMargins(const QMargins &margins)
{
    _column->setContentsMargins(margins);
}
