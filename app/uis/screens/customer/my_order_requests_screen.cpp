/*
 * Puts the order requests held by OrderRequestProvider on a page with one list. build() makes the
 * widgets and comes first, since rebuild() and firstFrame() use them unchecked. A load goes from
 * the list's refresh to the provider; rebuild() then reads the outcome back from the provider,
 * lets PageStates choose the view and fills the rows only for the content state.
 */
#include "uis/screens/customer/my_order_requests_screen.h"

#include "providers/locale_provider.h"
#include "providers/order_request_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/network_image.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_request_card.h"
#include "utils/constants/dark_mode.h"

#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

MyOrderRequestsScreen::MyOrderRequestsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"myOrderRequestsScreen"_s);
}

void MyOrderRequestsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar(u"طلبات عروض الأسعار"_s, this);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"myOrderRequests"_s);
    // Retry goes through the list's refresh, so it runs the same handler as the first load. _list
    // is read when the retry is pressed, which is why this can be set before the list exists.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"myOrderRequestsList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    _list->setRefreshHandler([this] { return read<OrderRequestProvider>().loadMyRequests(); });
    _states->setContent(_list);
    // F5 also where the empty page shows in the list's place.
    _states->addAction(_list->refreshAction());
}

void MyOrderRequestsScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    // Watched only to be rebuilt when the theme changes; the result is not used.
    watch<ThemeProvider>();
    OrderRequestProvider &provider = watch<OrderRequestProvider>();
    const QList<OrderRequestModel> &requests = provider.requests();

    // An empty list alone does not tell "not loaded yet" from "failed" or "none sent", so the
    // flags and the error go with it. Any state but content returns before the rows are touched.
    if (_states->follow({ .hasData = !requests.isEmpty(),
                          .busy = provider.isBusy(),
                          .started = provider.hasStarted(),
                          .error = provider.requestsError(),
                          .empty = { .icon = u"request_quote"_s,
                                     .title = u"لا توجد طلبات"_s,
                                     .message = u"لم تقم بإرسال أي طلب عرض سعر بعد."_s } })
        != PageStates::State::content)
        return;
    // The language and the dark mode value are passed beside the records because neither is part
    // of a request: a change in them could not be seen from the requests alone.
    _list->setRecords<OrderRequestCard>(
        requests,
        [language](OrderRequestCard &card, const OrderRequestModel &request) {
            card.setRequest(request, language);
        },
        std::tuple(language, darkModeActive));
}

void MyOrderRequestsScreen::firstFrame()
{
    detach(_list->refresh());
}
