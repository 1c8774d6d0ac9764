/*
 * Assembles a page from top to bottom and returns pointers to its pieces, so the caller can go on
 * adding to them. The optional bar keeps its own height while the states take the rest, and the
 * scroll page is placed inside the states as their content.
 */
#include "uis/widgets/common/scroll_page_frame.h"

#include "toolkit/app_bar.h"
#include "uis/widgets/common/page_states.h"

#include <QVBoxLayout>

ScrollPageFrame buildScrollPage(QWidget *screen, const ScrollPageOptions &options,
                                RefreshableScrollPage::RefreshHandler refresh, std::function<void()> retry)
{
    ScrollPageFrame frame;
    auto *layout = frame.layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (options.appBar) {
        frame.appBar = new AppBar(options.appBarTitle, screen);
        if (!options.appBarName.isEmpty())
            frame.appBar->setObjectName(options.appBarName);
        layout->addWidget(frame.appBar);
    }
    frame.states = new PageStates(screen);
    frame.states->setPartNames(options.parts);
    if (!options.statesName.isEmpty())
        frame.states->setObjectName(options.statesName);
    frame.states->setOnRetry(std::move(retry));
    layout->addWidget(frame.states, 1);

    frame.page = new RefreshableScrollPage;
    frame.page->setObjectName(options.page);
    frame.page->setContentMargins(options.margins);
    frame.page->setRefreshHandler(std::move(refresh));
    frame.states->setContent(frame.page);
    // The same action is added to the states widget, so its shortcut still has a widget in view
    // when the scroll page itself is not showing.
    if (options.refreshKey)
        frame.states->addAction(frame.page->refreshAction());
    // 0 is a real spacing; only negative values leave the column as it is.
    if (options.spacing >= 0)
        frame.page->column()->setSpacing(options.spacing);
    return frame;
}
