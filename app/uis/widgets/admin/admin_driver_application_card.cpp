/*
 * Shows one driver application and reports the administrator's decision through a callback. The
 * constructor builds the whole card once, without data; setApplication() then fills the labels and
 * chips, hides the lines that have no value, and stores the id and callback the two buttons use.
 * Decision words such as "approved" and "rejected" drive the chip colours and are also what the
 * buttons send back. The parts take their names from the card's own object name, so that is set
 * before anything is built.
 */
#include "uis/widgets/admin/admin_driver_application_card.h"

#include "toolkit/boxes.h"
#include "toolkit/flow_layout.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text colour for a decision word. Everything but "approved" and "rejected" is treated as open and
// gets the warning tone, including an empty or unknown word.
Tone applicationDecisionTone(const QString &value)
{
    if (value == u"approved")
        return Tone::success;
    if (value == u"rejected")
        return Tone::danger;
    return Tone::warning;
}

// A status or decision chip: bold text in the decision's tone on its background.
void decisionChip(Pill *chip, const QString &text, const QString &value)
{
    chip->setText(text);
    chip->setTone(applicationDecisionTone(value));
    // The background tells apart what the text tone does not: "not_required" and an undecided word
    // both have warning-toned text, but the first lies on the warm tint and the second on the
    // warning tint. The status chip goes through the same choice with the application's overall
    // status.
    if (value == u"approved")
        chip->setBackgroundTone(Tone::successTint);
    else if (value == u"rejected")
        chip->setBackgroundTone(Tone::danger, 0.12);
    else if (value == u"not_required")
        chip->setBackgroundTone(Tone::warmTint);
    else
        chip->setBackgroundTone(Tone::warningTint);
}

// Creates the label as a child of `content` but adds it to no layout; the caller does that, and so
// decides the order of the lines.
QLabel *cardLine(QWidget *content, const QString &name, TextRole role, Tone tone)
{
    QLabel *made = themedlabel::create(role, name, content, tone);
    made->setWordWrap(true);
    return made;
}

} // namespace

// A missing time gives the "not_available" text in the language of `locale`, so callers can pass
// an optional time straight on.
QString AdminDriverApplicationCard::formatDate(const std::optional<QDateTime> &time, const QString &locale)
{
    if (!time)
        return AppLocalizations(locale).t(u"not_available"_s);
    return DateFormat::format(*time, DateFormat::Pattern::monthDayYearTime);
}

AdminDriverApplicationCard::AdminDriverApplicationCard()
{
    // Has to come before the build calls: they read objectName() as the prefix of their parts, and
    // without it "adminDriverApplicationCardName" would be just "Name".
    setObjectName(u"adminDriverApplicationCard"_s);
    const QString n = objectName();
    auto *content = new QWidget;
    QVBoxLayout *column = boxes::column(content, appspacing::sm);
    _buildHead(column, content);
    _merchant = cardLine(content, n + u"Merchant"_s, TextRole::bodyMedium, Tone::text);
    _merchantPhone = cardLine(content, n + u"MerchantPhone"_s, TextRole::bodyMedium, Tone::text);
    _experience = cardLine(content, n + u"Experience"_s, TextRole::bodyMedium, Tone::text);
    _submitted = cardLine(content, n + u"Submitted"_s, TextRole::bodySmall, Tone::muted);
    _notes = cardLine(content, n + u"Notes"_s, TextRole::bodySmall, Tone::text);
    for (QLabel *each : { _merchant, _merchantPhone, _experience, _submitted, _notes })
        column->addWidget(each);
    _buildButtons(column, content);
    boxes::column(this)->addWidget(new AppCard(content, this));
}

void AdminDriverApplicationCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    auto *top = new QHBoxLayout;
    _name = cardLine(content, n + u"Name"_s, TextRole::titleLarge, Tone::text);
    _status = new Pill({}, content);
    _status->setObjectName(n + u"Status"_s);
    _status->setBold(true);
    top->addWidget(_name, 1);
    top->addWidget(_status, 0, Qt::AlignTop);
    column->addLayout(top);
    _contact = cardLine(content, n + u"Contact"_s, TextRole::bodyMedium, Tone::text);
    _place = cardLine(content, n + u"Place"_s, TextRole::bodyMedium, Tone::text);
    column->addWidget(_contact);
    column->addWidget(_place);
    auto *chips = new QWidget(content);
    auto *flow = new FlowLayout(chips, appspacing::md, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    // The order here is fixed by setApplication(), which reaches the chips by position: 0 is the
    // merchant's decision, 1 the administrator's, 2 the approval path. A chip added or moved here
    // needs the same change there.
    for (const QString &part : { u"MerchantDecision"_s, u"AdminDecision"_s, u"Path"_s }) {
        auto *chip = new Pill({}, chips);
        chip->setObjectName(n + part);
        chip->setBold(true);
        flow->addWidget(chip);
        _chips.append(chip);
    }
    column->addWidget(chips);
}

// Both buttons sit in one widget, so hiding `_buttons` removes the pair together with its top
// margin. The equal stretch gives them the same share of the width.
void AdminDriverApplicationCard::_buildButtons(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    _buttons = new QWidget(content);
    QHBoxLayout *row = boxes::row(_buttons, appspacing::md);
    row->setContentsMargins(0, appspacing::xs, 0, 0);
    _reject = new QPushButton(_buttons);
    _reject->setObjectName(n + u"Reject"_s);
    _reject->setProperty("buttonStyle", u"outlined"_s);
    _approve = new QPushButton(_buttons);
    _approve->setObjectName(n + u"Approve"_s);
    _approve->setProperty("buttonStyle", u"tonal"_s);
    row->addWidget(_reject, 1);
    row->addWidget(_approve, 1);
    // Id and callback are read at the click, so the decision goes to the application shown last.
    // Without a callback the click does nothing. The word sent is the same one decisionChip()
    // colours.
    QObject::connect(_reject, &QPushButton::clicked, _reject, [this] {
        if (_onReview)
            _onReview(_id, u"rejected"_s);
    });
    QObject::connect(_approve, &QPushButton::clicked, _approve, [this] {
        if (_onReview)
            _onReview(_id, u"approved"_s);
    });
    column->addWidget(_buttons);
}

// May be called again for another application: id, callback, texts and visibility are all
// replaced. The card does not change its own status after a decision; the new state shows when the
// caller passes in the updated application.
void AdminDriverApplicationCard::setApplication(const DriverApplicationSummary &application,
                                                const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _id = application.id;
    _onReview = context.onReview;
    _name->setText(application.applicantName);
    decisionChip(_status, texts.driverApplicationStatusLabel(application.status), application.status);
    // The phone number is isolated as left-to-right text so that its digits and sign keep their
    // order inside an Arabic or Kurdish line, and the line is joined in the direction of the
    // current language.
    _contact->setText(bidicontrols::line({ themedlabel::isolatedLtr(application.applicantPhoneNumber),
                                           servertext::line(application.vehicleType) },
                                         u" • "_s, texts.direction()));
    _place->setText(bidicontrols::labelled(texts.t(u"city"_s), servertext::line(application.city)) + u" • "_s
                    + bidicontrols::labelled(texts.t(u"admin_service_area"_s),
                                             servertext::line(application.serviceArea)));
    // Label and decision share one chip, but only the decision word picks the colours: with
    // "approved" the whole text turns green on the success tint.
    decisionChip(_chips[0],
                 texts.t(u"driver_application_merchant_review"_s) + u": "_s
                     + texts.driverApprovalDecisionLabel(application.merchantDecisionStatus),
                 application.merchantDecisionStatus);
    decisionChip(_chips[1],
                 texts.t(u"driver_application_admin_review"_s) + u": "_s
                     + texts.driverApprovalDecisionLabel(application.adminDecisionStatus),
                 application.adminDecisionStatus);
    // The path is not a decision, so it skips decisionChip() and always has the accent tone on the
    // warm tint.
    _chips[2]->setText(texts.driverApprovalPathLabel(application.approvalPath));
    _chips[2]->setTone(Tone::accent);
    _chips[2]->setBackgroundTone(Tone::warmTint);
    // For values the application may lack: an empty value hides the whole line, so its prefix
    // never stands alone.
    const auto optionalLine = [](QLabel *label, const QString &prefix, const QString &value) {
        label->setVisible(!value.isEmpty());
        label->setText(bidicontrols::labelled(prefix, value));
    };
    optionalLine(_merchant, texts.t(u"merchant"_s), application.preferredMerchantName);
    optionalLine(_merchantPhone, texts.t(u"phone_number"_s),
                 themedlabel::isolatedLtr(application.preferredMerchantPhone));
    optionalLine(_experience, texts.t(u"driver_application_experience_notes"_s), application.experienceNotes);
    _submitted->setText(bidicontrols::labelled(texts.t(u"submitted_at"_s),
                                               formatDate(application.submittedAt, context.locale)));
    optionalLine(_notes, texts.t(u"admin_note"_s), application.adminDecisionNotes);
    // canAdminReview() decides whether the buttons are there at all; when it says no, the card
    // only informs.
    _buttons->setVisible(application.canAdminReview());
    _reject->setText(texts.t(u"driver_application_reject"_s));
    _approve->setText(texts.t(u"driver_application_approve"_s));
    // Runs last, over the labels at every depth, with the card's direction at this moment. After a
    // change of direction setApplication() has to be called again to realign them.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}
