#include "uis/screens/admin/logistics/admin_drivers_tab.h"

#include "providers/admin_provider.h"
#include "toolkit/dialog.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "toolkit/star_row.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

struct DriverContext
{
    AppLocalizations texts;
    bool busy = false;
    std::function<void(QString, QString)> onAction; // driver id, "edit" / "ban" / "unban" / "delete"
};

class DriverCard : public QWidget
{
public:
    DriverCard()
    {
        setObjectName(u"adminDriverCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);
        auto *top = new QHBoxLayout;
        top->setSpacing(AppSpacing::md);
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
        top->addLayout(names, 1);
        _status = new Pill({}, content);
        _status->setObjectName(n + u"Status"_s);
        _status->setTone(Tone::accent);
        top->addWidget(_status, 0, Qt::AlignTop);
        column->addLayout(top);

        _ratingRow = new QWidget(content);
        auto *rating = new QHBoxLayout(_ratingRow);
        rating->setContentsMargins(0, 0, 0, 0);
        rating->setSpacing(AppSpacing::xs);
        rating->addWidget(new ToneIcon(u"star"_s, Tone::warning, 18, _ratingRow));
        _rating = logisticscards::label(TextRole::bodyMedium, n + u"Rating"_s, _ratingRow);
        rating->addWidget(_rating, 1);
        column->addWidget(_ratingRow);

        auto *facts = new QWidget(content);
        auto *factsFlow = new FlowLayout(facts, AppSpacing::lg, AppSpacing::xs);
        factsFlow->setContentsMargins(0, 0, 0, 0);
        _phone = logisticscards::label(TextRole::bodyMedium, n + u"Phone"_s, facts, Tone::text, false);
        _active
            = logisticscards::label(TextRole::bodyMedium, n + u"ActiveShipments"_s, facts, Tone::text, false);
        factsFlow->addWidget(_phone);
        factsFlow->addWidget(_active);
        column->addWidget(facts);

        _ratings = new ExpandableTile({}, content);
        _ratings->setObjectName(n + u"Ratings"_s);
        _ratingsBody = new QWidget;
        new QVBoxLayout(_ratingsBody);
        _ratingsBody->layout()->setContentsMargins(0, 0, 0, 0);
        _ratingsBody->layout()->setSpacing(AppSpacing::sm);
        _ratings->setBody(_ratingsBody);
        column->addWidget(_ratings);

        auto *buttons = new QWidget(content);
        auto *flow = new FlowLayout(buttons, AppSpacing::md, AppSpacing::sm);
        flow->setContentsMargins(0, AppSpacing::xs, 0, 0);
        const auto button = [&](const QString &part, const QString &style, const QString &action) {
            auto *made = new QPushButton(buttons);
            made->setObjectName(n + part);
            made->setProperty("buttonStyle", style);
            QObject::connect(made, &QPushButton::clicked, made, [this, action] {
                if (_onAction)
                    _onAction(_id, action);
            });
            flow->addWidget(made);
            return made;
        };
        _edit = button(u"Edit"_s, u"outlined"_s, u"edit"_s);
        _ban = button(u"Ban"_s, u"dangerText"_s, u"ban"_s);
        _unban = button(u"Unban"_s, u"success"_s, u"unban"_s);
        _delete = button(u"Delete"_s, u"dangerText"_s, u"delete"_s);
        column->addWidget(buttons);
        logisticscards::inCard(this, content);
    }

    void setDriver(const AdminDriverModel &driver, const DriverContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = driver.id;
        _onAction = context.onAction;
        _name->setText(driver.fullName);
        _vehicle->setText(servertext::line(driver.vehicleType) + u" • "_s
                          + servertext::line(driver.serviceArea));
        _status->setText(texts.adminDriverStatusLabel(driver.status));
        const bool rated = driver.ratingCount && *driver.ratingCount > 0;
        _ratingRow->setVisible(rated);
        if (rated)
            _rating->setText(QString::number(driver.ratingAvg.value_or(0.0), 'f', 1) + u" ("_s
                             + countText(texts, u"reviews_count"_s, *driver.ratingCount) + u")"_s);
        _phone->setText(texts.t(u"phone_number"_s) + u": "_s + ThemedLabel::isolatedLtr(driver.phone));
        _active->setText(texts.t(u"admin_active_shipments"_s) + u": "_s
                         + QString::number(driver.activeShipmentCount));

        _ratings->setVisible(!driver.recentRatings.isEmpty());
        _ratings->setTitle(texts.t(u"admin_recent_ratings"_s));
        qDeleteAll(_ratingsBody->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        for (const admin::DriverRatingModel &each : driver.recentRatings.mid(0, 5))
            _ratingsBody->layout()->addWidget(_ratingRowFor(each, texts));

        const bool banned = driver.isBanned();
        _edit->setText(texts.t(u"edit"_s));
        _edit->setIcon(AppIcons::icon(u"edit"_s, toneColor(Tone::accent)));
        _ban->setText(texts.t(u"ban"_s));
        _ban->setIcon(AppIcons::icon(u"block"_s, toneColor(Tone::danger)));
        _ban->setVisible(!banned);
        _unban->setText(texts.t(u"unban"_s));
        _unban->setIcon(AppIcons::icon(u"check_circle"_s, toneColor(Tone::onStatus)));
        _unban->setVisible(banned);
        _delete->setText(texts.t(u"delete"_s));
        _delete->setIcon(AppIcons::icon(u"delete_outline"_s, toneColor(Tone::danger)));
        for (QPushButton *each : { _edit, _ban, _unban, _delete })
            each->setEnabled(!context.busy);
        ThemedLabel::alignAllToStart(this);
    }

private:
    QWidget *_ratingRowFor(const admin::DriverRatingModel &rating, const AppLocalizations &texts)
    {
        auto *row = new QWidget;
        row->setObjectName(objectName() + u"RatingRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AppSpacing::md);
        auto *stars = new StarRow(row);
        stars->setStarSize(16);
        stars->setValue(double(std::clamp<qint64>(rating.rating, 0, 5)));
        line->addWidget(stars, 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->setSpacing(0);
        if (rating.comment) {
            QLabel *title
                = logisticscards::label(TextRole::bodyMedium, objectName() + u"RatingComment"_s, row);
            title->setText(*rating.comment);
            words->addWidget(title);
        }
        QLabel *subtitle = logisticscards::label(TextRole::bodySmall, objectName() + u"RatingSubtitle"_s, row,
                                                 Tone::muted);
        const QString when = logisticscards::timeText(rating.createdAt, texts);
        subtitle->setText(rating.customerName ? *rating.customerName + u" • "_s + when : when);
        words->addWidget(subtitle);
        line->addLayout(words, 1);
        return row;
    }

    QString _id;
    std::function<void(QString, QString)> _onAction;
    QLabel *_name = nullptr;
    QLabel *_vehicle = nullptr;
    Pill *_status = nullptr;
    QWidget *_ratingRow = nullptr;
    QLabel *_rating = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_active = nullptr;
    ExpandableTile *_ratings = nullptr;
    QWidget *_ratingsBody = nullptr;
    QPushButton *_edit = nullptr;
    QPushButton *_ban = nullptr;
    QPushButton *_unban = nullptr;
    QPushButton *_delete = nullptr;
};

} // namespace

AdminDriversTab::AdminDriversTab(QWidget *parent)
    : LogisticsListTab(
        { .name = u"adminDrivers"_s, .held = AdminProvider::Held::drivers, .addKey = u"admin_add_driver"_s },
        parent)
{ }

bool AdminDriversTab::_hasRows(const AdminProvider &admin) const
{
    return !admin.drivers().isEmpty();
}

PageStates::Empty AdminDriversTab::_empty()
{
    return { .icon = u"two_wheeler"_s,
             .titleKey = u"empty_state"_s,
             .messageKey = u"admin_no_drivers"_s,
             .actionKey = u"admin_add_driver"_s,
             .onAction = [this] { _onAdd(); } };
}

void AdminDriversTab::_onAdd()
{
    detach(_openDriver(std::nullopt));
}

void AdminDriversTab::_fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &)
{
    QPointer<AdminDriversTab> self(this);
    const QSet<QString> busy = _driversBusy;
    _list->setRecords<DriverCard>(
        admin.drivers(), [self, texts, busy](DriverCard &card, const AdminDriverModel &driver) {
            card.setDriver(driver, { texts, busy.contains(driver.id), [self](QString id, QString action) {
                                        if (!self)
                                            return;
                                        if (action == u"edit")
                                            detach(self->_openDriver(id));
                                        else
                                            detach(self->_driverAction(id, action));
                                    } });
        });
}

QCoro::Task<> AdminDriversTab::_openDriver(std::optional<QString> driverId)
{
    return logisticscards::openForm<AdminDriverSheet>(this, read<AdminProvider>().drivers(),
                                                      std::move(driverId), u"adminDriverBottomSheet"_s);
}

QCoro::Task<> AdminDriversTab::_driverAction(QString driverId, QString action)
{
    QPointer self(this);
    if (_driversBusy.contains(driverId))
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool ban = action == u"ban";
    const bool unban = action == u"unban";
    Dialog::ConfirmOptions question;
    question.title = texts.t(ban ? u"ban_driver"_s : unban ? u"unban_driver"_s : u"delete_driver"_s);
    question.message = texts.t(ban         ? u"confirm_ban_driver_message"_s
                                   : unban ? u"confirm_unban_driver_message"_s
                                           : u"confirm_delete_driver_message"_s);
    question.yesText = texts.t(ban ? u"ban"_s : unban ? u"unban"_s : u"delete"_s);
    question.noText = texts.t(u"cancel"_s);
    question.destructive = !unban;
    question.objectName = u"adminDriverConfirm"_s;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    if (!self || answer != Confirmation::yes || !isVisible() || _driversBusy.contains(driverId))
        co_return;
    _driversBusy.insert(driverId);
    markNeedsRebuild();
    AdminProvider &admin = read<AdminProvider>();
    QCoro::Task<> change = ban ? admin.banDriver(driverId)
        : unban                ? admin.unbanDriver(driverId)
                               : admin.deleteDriver(driverId);
    // The message names what failed.
    const QString failedKey = ban ? u"failed_to_ban_driver"_s
        : unban                   ? u"failed_to_unban_driver"_s
                                  : u"failed_to_delete_driver"_s;
    const GuardedAction::Failure naming { .wording = [failed = texts.t(failedKey)](const QString &text) {
        return failed + u": "_s + text;
    } };
    co_await GuardedAction::once(this, std::move(change), naming);
    if (!self)
        co_return;
    _driversBusy.remove(driverId);
    markNeedsRebuild();
}
