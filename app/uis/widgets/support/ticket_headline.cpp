/*
 * Builds a row of subject and status pill, whose texts and colours the two setters fill in later.
 */
#include "uis/widgets/support/ticket_headline.h"

#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/support/ticket_status_tone.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

TicketHeadline::TicketHeadline(const QString &prefix, TextRole subjectRole, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::sm);
    _subject = themedlabel::create(subjectRole, prefix + u"Subject"_s, this, Tone::text);
    // font() hands out the label's font as const, so the weight is changed on a copy and set back.
    QFont bold = _subject->font();
    bold.setWeight(QFont::Bold);
    _subject->setFont(bold);
    // The stretch of 1 gives the subject all the free width, while the pill keeps to its own size.
    row->addWidget(_subject, 1);
    _status = new Pill({}, this);
    _status->setObjectName(prefix + u"Status"_s);
    row->addWidget(_status, 0, Qt::AlignTop);
}

void TicketHeadline::setSubject(const QString &subject)
{
    servertext::setLine(_subject, subject);
    themedlabel::alignToStart(_subject, layoutDirection());
}

void TicketHeadline::setStatus(const QString &text, const QString &status)
{
    _status->setText(text);
    // A status code that ticketStatusTone() does not know still gets a colour, accentStrong.
    _status->setTone(ticketStatusTone(status));
}
