/*
 * Lists the drivers as cards and carries out what is pressed on them: adding and editing open a
 * form sheet, while banning, unbanning and deleting ask first and then call AdminProvider. The ids
 * of drivers with a change under way are kept in one set, which the fill hands to the cards and
 * _driverAction adds to and clears. Each change to that set is followed by a rebuild request,
 * because the cards see only a copy of it.
 */
#include "uis/screens/admin/logistics/admin_drivers_tab.h"

#include "providers/admin_provider.h"
#include "toolkit/dialog.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_driver_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

using namespace Qt::Literals::StringLiterals;

AdminDriversTab::AdminDriversTab(QWidget *parent)
    : LogisticsListTab(
        { .name = u"adminDrivers"_s, .held = AdminProvider::Held::drivers, .addKey = u"admin_add_driver"_s },
        parent)
{ }

bool AdminDriversTab::_hasRows(const AdminProvider &admin) const
{
    return !admin.drivers().isEmpty();
}

// The button of the empty view leads to the same _onAdd as the tab's own hook. The callback holds
// the plain tab pointer, so it must not be called after the tab is gone.
PageStates::Empty AdminDriversTab::_empty()
{
    return { .icon = u"two_wheeler"_s,
             .titleKey = u"empty_state"_s,
             .messageKey = u"admin_no_drivers"_s,
             .actionKey = u"admin_add_driver"_s,
             .onAction = [this] { _onAdd(); } };
}

// No id means a new driver; _openDriver with an id edits that one.
void AdminDriversTab::_onAdd()
{
    detach(_openDriver(std::nullopt));
}

void AdminDriversTab::_fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &)
{
    QPointer<AdminDriversTab> self(this);
    // A snapshot for this fill: a driver that becomes busy later shows as such only after the next
    // rebuild.
    const QSet<QString> busy = _driversBusy;
    _list->setRecords<AdminDriverCard>(
        admin.drivers(), [self, texts, busy](AdminDriverCard &card, const AdminDriverModel &driver) {
            card.setDriver(driver, { texts, busy.contains(driver.id), [self](QString id, QString action) {
                                        if (!self)
                                            return;
                                        // Only "edit" is told apart here; every other action goes
                                        // on to the confirmed path.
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

// Asks, marks the driver busy, runs the change and frees the driver again. Another action on the
// same driver is dropped meanwhile, while other drivers stay available.
QCoro::Task<> AdminDriversTab::_driverAction(QString driverId, QString action)
{
    QPointer self(this);
    if (_driversBusy.contains(driverId))
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    // Whatever is neither "ban" nor "unban" counts as a deletion in the question, the request and
    // the failure text alike, so a new action must be added to all of those choices.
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
    // Everything is checked again because the question can stay open for long: the tab may be
    // destroyed or hidden by then, or another change of this driver may have begun.
    if (!self || answer != Confirmation::yes || !isVisible() || _driversBusy.contains(driverId))
        co_return;
    // Marked only after a yes, so a cancelled question leaves nothing to undo.
    _driversBusy.insert(driverId);
    markNeedsRebuild();
    AdminProvider &admin = read<AdminProvider>();
    // A QCoro task starts when its coroutine is called, not when it is awaited, so the driver has
    // to be marked busy before this line.
    QCoro::Task<> change = ban ? admin.banDriver(driverId)
        : unban                ? admin.unbanDriver(driverId)
                               : admin.deleteDriver(driverId);
    // The message names what failed.
    const QString failedKey = ban ? u"failed_to_ban_driver"_s
        : unban                   ? u"failed_to_unban_driver"_s
                                  : u"failed_to_delete_driver"_s;
    // Puts the translated failure in front of the reason: a text "timeout" becomes that wording
    // followed by ": timeout".
    const GuardedAction::Failure naming { .wording = [failed = texts.t(failedKey)](const QString &text) {
        return failed + u": "_s + text;
    } };
    // The outcome is not examined, so the driver is freed after a failure just as after a success.
    co_await GuardedAction::once(this, std::move(change), naming);
    if (!self)
        co_return;
    _driversBusy.remove(driverId);
    markNeedsRebuild();
}
