#include "uis/screens/customer/my_order_requests_screen.h"

#include "providers/locale_provider.h"
#include "providers/order_request_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/flow_layout.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_request_status.h"
#include "utils/constants/dark_mode.h"
#include "utils/helpers/bidi_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The details a request may carry, in the order shown, with their fixed Arabic labels.
enum Detail { size, length, quantity, pattern, color, grade, detailCount };

const std::array<QString, detailCount> &detailLabels()
{
    static const std::array<QString, detailCount> labels {
        u"المقاس"_s, u"الطول"_s, u"العدد"_s, u"الباترن"_s, u"اللون"_s, u"الدرجة"_s,
    };
    return labels;
}

// One request: the product with the status pill, the details asked for, the notes and,
// for a request the store has replied to, the reply.
class OrderRequestCard : public QWidget
{
public:
    OrderRequestCard()
    {
        setObjectName(u"orderRequestCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::md);

        auto *header = new QHBoxLayout;
        header->setSpacing(AppSpacing::md);
        _image = new NetworkImage(content);
        _image->setObjectName(u"orderRequestCardImage"_s);
        _image->setFixedSize(44, 44);
        _image->setFit(NetworkImage::Fit::cover);
        _image->setCornerRadius(10);
        header->addWidget(_image, 0, Qt::AlignVCenter);
        _title = ThemedLabel::create(TextRole::titleSmall, u"orderRequestCardTitle"_s, content, Tone::text,
                                     QFont::Bold);
        header->addWidget(_title, 1, Qt::AlignVCenter);
        _status = new Pill({}, content);
        _status->setObjectName(u"orderRequestCardStatus"_s);
        _status->setBold(true);
        header->addWidget(_status, 0, Qt::AlignVCenter);
        column->addLayout(header);

        auto *details = new QWidget(content);
        details->setObjectName(u"orderRequestCardDetails"_s);
        auto *flow = new FlowLayout(details, AppSpacing::lg, AppSpacing::xs);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < detailCount; ++i) {
            QLabel *line = ThemedLabel::create(
                TextRole::bodySmall, u"orderRequestCardDetail"_s + QString::number(i), details, Tone::muted);
            line->setWordWrap(false);
            flow->addWidget(line);
            _details[i] = line;
        }
        column->addWidget(details);

        _notes = ThemedLabel::create(TextRole::bodySmall, u"orderRequestCardNotes"_s, content, Tone::muted);
        column->addWidget(_notes);

        auto *replyBox = new QWidget;
        auto *replyLayout = new QVBoxLayout(replyBox);
        replyLayout->setContentsMargins(0, 0, 0, 0);
        _replyText = ThemedLabel::create(TextRole::bodyMedium, u"orderRequestCardReplyText"_s, replyBox,
                                         Tone::accent);
        replyLayout->addWidget(_replyText);
        _reply = new AppCard(
            replyBox,
            { .padding = QMargins(AppSpacing::md, AppSpacing::md, AppSpacing::md, AppSpacing::md),
              .radius = AppSpacing::md,
              .fill = Tone::accent,
              .fillOpacity = 0.1,
              .border = Tone::accent,
              .borderOpacity = 0.25 },
            content);
        _reply->setObjectName(u"orderRequestCardReply"_s);
        column->addWidget(_reply);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    void setRequest(const OrderRequestModel &request, const QString &language)
    {
        const bool hasImage = request.product && !request.product->coverImage.isEmpty();
        _image->setVisible(hasImage);
        if (hasImage)
            _image->setUrl(request.product->coverImage);
        servertext::setLine(_title, request.product ? request.product->localizedTitle(language) : QString());

        _status->setText(orderrequeststatus::label(request.status));
        _status->setTone(orderrequeststatus::tone(request.status));
        _status->setBackgroundOpacity(0.12);

        // A quantity the server left out (or sent as 0) reads 1, as the model keeps it.
        const std::array<QString, detailCount> values {
            request.size,    request.length, QString::number(request.quantity),
            request.pattern, request.color,  request.grade,
        };
        for (int i = 0; i < detailCount; ++i) {
            const bool shown = i == quantity || !values.at(i).isEmpty();
            _details.at(i)->setVisible(shown);
            if (shown)
                // Arabic labels in every language: the line reads from the right.
                servertext::setLine(
                    _details.at(i),
                    BidiControls::inDirection(BidiControls::labelled(detailLabels().at(i), values.at(i)),
                                              Qt::RightToLeft));
        }

        _notes->setVisible(!request.notes.isEmpty());
        servertext::setFull(_notes, request.notes);

        // Only a replied request shows the store's words; a closed one keeps them back.
        const bool replied = request.isResponded() && !request.responseNotes.isEmpty();
        _reply->setVisible(replied);
        servertext::setFull(_replyText, replied ? u"رد التاجر: "_s + request.responseNotes : QString());
        // Arabic words in an English page still start where the page's lines start.
        ThemedLabel::alignToStart(_notes, layoutDirection());
        ThemedLabel::alignToStart(_replyText, layoutDirection());
        ThemedLabel::alignToStart(_title, layoutDirection());
    }

private:
    NetworkImage *_image = nullptr;
    QLabel *_title = nullptr;
    Pill *_status = nullptr;
    std::array<QLabel *, detailCount> _details {};
    QLabel *_notes = nullptr;
    AppCard *_reply = nullptr;
    QLabel *_replyText = nullptr;
};

} // namespace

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
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"myOrderRequestsList"_s);
    _list->setSpacing(AppSpacing::lg);
    _list->setContentMargins(QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg));
    _list->setRefreshHandler([this] { return read<OrderRequestProvider>().loadMyRequests(); });
    _states->setContent(_list);
    // F5 also where the empty page shows in the list's place.
    _states->addAction(_list->refreshAction());
}

void MyOrderRequestsScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    OrderRequestProvider &provider = watch<OrderRequestProvider>();
    const QList<OrderRequestModel> &requests = provider.requests();

    if (_states->follow({ .hasData = !requests.isEmpty(),
                          .busy = provider.isBusy(),
                          .started = provider.hasStarted(),
                          .error = provider.requestsError(),
                          .empty = { .icon = u"request_quote"_s,
                                     .title = u"لا توجد طلبات"_s,
                                     .message = u"لم تقم بإرسال أي طلب عرض سعر بعد."_s } })
        != PageStates::State::content)
        return;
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
