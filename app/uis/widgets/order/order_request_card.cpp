/*
 * Shows one order request as a card whose widgets are made once and then filled for each request.
 * The constructor stacks the head, the details, the notes and the reply box in one content widget
 * and wraps it in an AppCard; none of them has text of its own yet. setRequest fills them and
 * hides what the request lacks, so the same card can be given another request later. The details
 * are tied together by position: the Detail enum, detailLabels and the values in setRequest must
 * keep the same order.
 */
#include "uis/widgets/order/order_request_card.h"

#include "toolkit/boxes.h"
#include "toolkit/flow_layout.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_request_status.h"
#include "utils/helpers/bidi_controls.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

// The details' fixed Arabic labels, in the order shown.
const std::array<QString, 6> &detailLabels()
{
    // Built at the first call and shared by all cards. The array holds six labels, one for each
    // Detail before detailCount; a new detail needs its label here at the same position.
    static const std::array<QString, 6> labels {
        u"المقاس"_s, u"الطول"_s, u"العدد"_s, u"الباترن"_s, u"اللون"_s, u"الدرجة"_s,
    };
    return labels;
}

} // namespace

OrderRequestCard::OrderRequestCard()
{
    setObjectName(u"orderRequestCard"_s);
    auto *content = new QWidget;
    QVBoxLayout *column = boxes::column(content, appspacing::md);
    _buildHead(column, content);

    auto *details = new QWidget(content);
    details->setObjectName(u"orderRequestCardDetails"_s);
    auto *flow = new FlowLayout(details, appspacing::lg, appspacing::xs);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < detailCount; ++i) {
        // The number in the object name is the Detail value, so "orderRequestCardDetail2" is the
        // quantity.
        QLabel *line = themedlabel::create(
            TextRole::bodySmall, u"orderRequestCardDetail"_s + QString::number(i), details, Tone::muted);
        // A detail stays on one line, label and value together, and the flow layout places it as a
        // whole.
        line->setWordWrap(false);
        flow->addWidget(line);
        _details[i] = line;
    }
    column->addWidget(details);

    _notes = themedlabel::create(TextRole::bodySmall, u"orderRequestCardNotes"_s, content, Tone::muted);
    column->addWidget(_notes);
    _buildReply(column, content);

    boxes::column(this)->addWidget(new AppCard(content, this));
}

void OrderRequestCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    QHBoxLayout *header = boxes::row(appspacing::md);
    _image = new NetworkImage(content);
    _image->setObjectName(u"orderRequestCardImage"_s);
    // The size is fixed, so the head keeps its shape whether or not the picture has arrived.
    _image->setFixedSize(44, 44);
    _image->setFit(NetworkImage::Fit::cover);
    _image->setCornerRadius(10);
    header->addWidget(_image, 0, Qt::AlignVCenter);
    _title = themedlabel::create(TextRole::titleSmall, u"orderRequestCardTitle"_s, content, Tone::text,
                                 QFont::Bold);
    // The title takes the width left between the picture and the pill.
    header->addWidget(_title, 1, Qt::AlignVCenter);
    // Starts without text; setRequest gives it its words and its tone.
    _status = new Pill({}, content);
    _status->setObjectName(u"orderRequestCardStatus"_s);
    _status->setBold(true);
    header->addWidget(_status, 0, Qt::AlignVCenter);
    column->addLayout(header);
}

void OrderRequestCard::_buildReply(QBoxLayout *column, QWidget *content)
{
    auto *replyBox = new QWidget;
    _replyText
        = themedlabel::create(TextRole::bodyMedium, u"orderRequestCardReplyText"_s, replyBox, Tone::accent);
    boxes::column(replyBox)->addWidget(_replyText);
    // A card within the card, tinted with the accent at low opacity to set the store's words apart
    // from the customer's.
    _reply
        = new AppCard(replyBox,
                      { .padding = QMargins(appspacing::md, appspacing::md, appspacing::md, appspacing::md),
                        .radius = appspacing::md,
                        .fill = Tone::accent,
                        .fillOpacity = 0.1,
                        .border = Tone::accent,
                        .borderOpacity = 0.25 },
                      content);
    _reply->setObjectName(u"orderRequestCardReply"_s);
    column->addWidget(_reply);
}

// Can be called again for another request: each part is either filled or hidden, so nothing of the
// previous one stays in view.
void OrderRequestCard::setRequest(const OrderRequestModel &request, const QString &language)
{
    // A request may come without a product, so this is tested before the picture or the title is
    // read from it.
    const bool hasImage = request.product && !request.product->coverImage.isEmpty();
    _image->setVisible(hasImage);
    // The address is set just when there is a picture; otherwise the image is hidden and the
    // layout closes its place.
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
        const bool shown = i == quantityLine || !values.at(i).isEmpty();
        _details.at(i)->setVisible(shown);
        if (shown)
            // Arabic labels in every language: the line reads from the right.
            servertext::setLine(
                _details.at(i),
                bidicontrols::inDirection(bidicontrols::labelled(detailLabels().at(i), values.at(i)),
                                          Qt::RightToLeft));
    }

    _notes->setVisible(!request.notes.isEmpty());
    servertext::setFull(_notes, request.notes);

    // Only a replied request shows the store's words; a closed one keeps them back.
    const bool replied = request.isResponded() && !request.responseNotes.isEmpty();
    // Visibility and text follow the same flag, so hiding the box also empties it and no earlier
    // reply is left in the label.
    _reply->setVisible(replied);
    servertext::setFull(_replyText, replied ? u"رد التاجر: "_s + request.responseNotes : QString());
    // Arabic words in an English page still start where the page's lines start.
    themedlabel::alignToStart(_notes, layoutDirection());
    themedlabel::alignToStart(_replyText, layoutDirection());
    themedlabel::alignToStart(_title, layoutDirection());
}
