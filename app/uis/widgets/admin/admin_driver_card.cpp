/*
 * Builds the child widgets once in the constructor and refills them from a driver model each time
 * setDriver runs. Labels, the status pill and the buttons persist and change only their text,
 * icon, visibility or enabled state, while the rating rows are deleted and rebuilt on every fill.
 * The id and callback stored by the last setDriver are what a button click reports, so clicks do
 * nothing until a callback has been given.
 */
#include "uis/widgets/admin/admin_driver_card.h"

#include "toolkit/boxes.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/flow_layout.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "toolkit/star_row.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/logistics_card_parts.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/plural_forms.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

AdminDriverCard::AdminDriverCard()
{
    // The name comes before the builders because they prefix it to each part's name, as in
    // "adminDriverCard" + "Status".
    setObjectName(u"adminDriverCard"_s);
    auto *content = new QWidget;
    QVBoxLayout *column = boxes::column(content, appspacing::sm);
    _buildTop(column, content);
    _buildFacts(column, content);
    _buildActions(column, content);
    logisticscards::inCard(this, content);
}

void AdminDriverCard::_buildTop(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    auto *top = new QHBoxLayout;
    top->setSpacing(appspacing::md);
    // The icon of 22 with 9 of padding on both sides comes to 40, and the radius of 20 is half of
    // that, which rounds the tile into a circle.
    auto *avatar
        = new AppCard(new ToneIcon(u"two_wheeler"_s, Tone::accent, 22),
                      { .padding = QMargins(9, 9, 9, 9), .radius = 20, .fill = Tone::warmTint }, content);
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    _name = logisticscards::label(TextRole::titleMedium, n + u"Name"_s, content);
    _vehicle = logisticscards::label(TextRole::bodySmall, n + u"Vehicle"_s, content, Tone::muted);
    names->addWidget(_name);
    names->addWidget(_vehicle);
    // The stretch gives the names the spare width, so the status pill is pushed to the far edge of
    // the row.
    top->addLayout(names, 1);
    _status = new Pill({}, content);
    _status->setObjectName(n + u"Status"_s);
    _status->setTone(Tone::accent);
    top->addWidget(_status, 0, Qt::AlignTop);
    column->addLayout(top);
}

void AdminDriverCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    const QString n = objectName();
    // Star and text share one wrapper so that setDriver can hide both with a single call when the
    // driver has no ratings.
    _ratingRow = new QWidget(content);
    QHBoxLayout *rating = boxes::row(_ratingRow, appspacing::xs);
    rating->addWidget(new ToneIcon(u"star"_s, Tone::warning, 18, _ratingRow));
    _rating = logisticscards::label(TextRole::bodyMedium, n + u"Rating"_s, _ratingRow);
    rating->addWidget(_rating, 1);
    column->addWidget(_ratingRow);

    auto *facts = new QWidget(content);
    auto *factsFlow = new FlowLayout(facts, appspacing::lg, appspacing::xs);
    factsFlow->setContentsMargins(0, 0, 0, 0);
    _phone = logisticscards::label(TextRole::bodyMedium, n + u"Phone"_s, facts, Tone::text, false);
    _active = logisticscards::label(TextRole::bodyMedium, n + u"ActiveShipments"_s, facts, Tone::text, false);
    factsFlow->addWidget(_phone);
    factsFlow->addWidget(_active);
    column->addWidget(facts);

    _ratings = new ExpandableTile({}, content);
    _ratings->setObjectName(n + u"Ratings"_s);
    _ratingsBody = new QWidget;
    // The body needs its layout from the start, since setDriver adds rows through
    // _ratingsBody->layout() without checking it for null.
    boxes::column(_ratingsBody, appspacing::sm);
    _ratings->setBody(_ratingsBody);
    column->addWidget(_ratings);
}

void AdminDriverCard::_buildActions(QBoxLayout *column, QWidget *content)
{
    auto *buttons = new QWidget(content);
    auto *flow = new FlowLayout(buttons, appspacing::md, appspacing::sm);
    flow->setContentsMargins(0, appspacing::xs, 0, 0);
    // Makes one action button and wires its click. The outer lambda borrows the locals by
    // reference because it runs only inside this method; the click handler outlives the method, so
    // it copies the action text and reads _id and _onAction at click time. That lets setDriver
    // change both without reconnecting.
    const auto button = [&](const QString &part, const QString &style, const QString &action) {
        auto *made = new QPushButton(buttons);
        made->setObjectName(objectName() + part);
        made->setProperty("buttonStyle", style);
        QObject::connect(made, &QPushButton::clicked, made, [this, action] {
            if (_onAction)
                _onAction(_id, action);
        });
        flow->addWidget(made);
        return made;
    };
    _edit = button(u"Edit"_s, u"outlined"_s, u"edit"_s);
    // Ban and Unban both exist for the card's whole life; _showActions decides which one is seen.
    _ban = button(u"Ban"_s, u"dangerText"_s, u"ban"_s);
    _unban = button(u"Unban"_s, u"success"_s, u"unban"_s);
    _delete = button(u"Delete"_s, u"dangerText"_s, u"delete"_s);
    column->addWidget(buttons);
}

// Can be called again for another driver: each part is overwritten or hidden, so nothing of the
// previous driver stays visible.
void AdminDriverCard::setDriver(const AdminDriverModel &driver, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _id = driver.id;
    _onAction = context.onAction;
    _name->setText(driver.fullName);
    _vehicle->setText(servertext::line(driver.vehicleType) + u" • "_s + servertext::line(driver.serviceArea));
    _status->setText(texts.adminDriverStatusLabel(driver.status));
    // A missing count and a count of zero both mean unrated. With an average of 4.66 and a count
    // of 3 the row reads "4.7 (", the counted reviews text, then ")"; a missing average is shown
    // as 0.0.
    const bool rated = driver.ratingCount && *driver.ratingCount > 0;
    _ratingRow->setVisible(rated);
    if (rated)
        _rating->setText(QString::number(driver.ratingAvg.value_or(0.0), 'f', 1) + u" ("_s
                         + countText(texts, u"reviews_count"_s, *driver.ratingCount) + u")"_s);
    _phone->setText(texts.t(u"phone_number"_s) + u": "_s + themedlabel::isolatedLtr(driver.phone));
    _active->setText(texts.t(u"admin_active_shipments"_s) + u": "_s
                     + QString::number(driver.activeShipmentCount));

    _ratings->setVisible(!driver.recentRatings.isEmpty());
    _ratings->setTitle(texts.t(u"admin_recent_ratings"_s));
    // Only direct children are collected, because deleting a row also deletes the stars and labels
    // inside it. A recursive search would list those too and they would be deleted twice.
    qDeleteAll(_ratingsBody->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // mid(0, 5) takes the first five in the model's own order, without sorting: seven ratings give
    // five rows, two give two.
    for (const admin::DriverRatingModel &each : driver.recentRatings.mid(0, 5))
        _ratingsBody->layout()->addWidget(_ratingRowFor(each, texts));
    _showActions(driver, context);
    // Runs after the rating rows are rebuilt, so that their new labels exist by the time alignment
    // is set.
    themedlabel::alignAllToStart(this);
}

// Exactly one of Ban and Unban is shown, chosen by isBanned(). The busy flag is applied to all
// four buttons on each fill, so a later fill with busy false enables them again.
void AdminDriverCard::_showActions(const AdminDriverModel &driver, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    const bool banned = driver.isBanned();
    _edit->setText(texts.t(u"edit"_s));
    _edit->setIcon(appicons::icon(u"edit"_s, Tone::accent));
    _ban->setText(texts.t(u"ban"_s));
    _ban->setIcon(appicons::icon(u"block"_s, Tone::danger));
    _ban->setVisible(!banned);
    _unban->setText(texts.t(u"unban"_s));
    _unban->setIcon(appicons::icon(u"check_circle"_s, Tone::onStatus));
    _unban->setVisible(banned);
    _delete->setText(texts.t(u"delete"_s));
    _delete->setIcon(appicons::icon(u"delete_outline"_s, Tone::danger));
    for (QPushButton *each : { _edit, _ban, _unban, _delete })
        each->setEnabled(!context.busy);
}

// Builds one row without a parent; adding it to the body's layout in setDriver gives it its owner.
// The comment line is created only when there is a comment, and without a customer name the
// subtitle is the time alone, with no leading bullet.
QWidget *AdminDriverCard::_ratingRowFor(const admin::DriverRatingModel &rating, const AppLocalizations &texts)
{
    auto *row = new QWidget;
    row->setObjectName(objectName() + u"RatingRow"_s);
    QHBoxLayout *line = boxes::row(row, appspacing::md);
    auto *stars = new StarRow(row);
    stars->setStarSize(16);
    // Out of range values are pulled to the nearest end, so 7 draws five stars and -1 draws none.
    stars->setValue(double(std::clamp<qint64>(rating.rating, 0, 5)));
    line->addWidget(stars, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(0);
    if (rating.comment) {
        QLabel *title = logisticscards::label(TextRole::bodyMedium, objectName() + u"RatingComment"_s, row);
        title->setText(*rating.comment);
        words->addWidget(title);
    }
    QLabel *subtitle
        = logisticscards::label(TextRole::bodySmall, objectName() + u"RatingSubtitle"_s, row, Tone::muted);
    const QString when = logisticscards::timeText(rating.createdAt, texts);
    subtitle->setText(rating.customerName ? *rating.customerName + u" • "_s + when : when);
    words->addWidget(subtitle);
    line->addLayout(words, 1);
    return row;
}
