/*
 * Composes a notification and sends it either to every account of a role or to one chosen account.
 * build() creates the widgets once without their texts, and rebuild() fills in texts, counts and
 * visibility from the provider and from the choices kept in _mode, _chosenRole and _selected.
 * Input handlers change those fields and ask for a rebuild, which also decides whether the send
 * button works. _submit() checks the form, copies its values, asks for confirmation when a role is
 * the target, and then sends through _sending.
 */
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/autocomplete_field.h"
#include "toolkit/dialog.h"
#include "toolkit/drop_down.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/segmented_control.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/broadcast_payload_editor.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both the field's maximum length and the counter's second number come from here, so the two
// agree.
constexpr int titleLimit = 255;
// These are the values sent as the role, in the order the drop-down lists them. What the user
// reads comes from broadcastrecipients::roleLabel().
const QStringList targetRoles { u"all"_s, u"customer"_s, u"merchant"_s, u"driver"_s, u"order_company"_s };

// Makes a line that stays hidden until validation shows it. The explicit hide() matters: Qt does
// not show such a widget along with its parent, and _fillTargetFields() reads that same flag back.
QLabel *errorLine(const QString &name)
{
    QLabel *label = themedlabel::create(TextRole::bodySmall, name, nullptr, Tone::danger);
    label->hide();
    return label;
}

// An audience figure: icon and text, gold on a pale gold chip.
QLabel *infoChip(const QString &name, const QString &icon, QLayout *flow)
{
    // The whole chip goes into the flow layout, but the label inside is returned, since its text
    // is set later by _fillHeader().
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ToneIcon(icon, Tone::accent, 18, content));
    QLabel *text = themedlabel::create(TextRole::labelMedium, name, content, Tone::accent);
    // A figure stays on one line, so a narrow page moves whole chips to the next row instead of
    // breaking their text.
    text->setWordWrap(false);
    row->addWidget(text);
    auto *chip = new AppCard(content,
                             { .padding = QMargins(12, 6, 12, 6),
                               .radius = 16,
                               .fill = Tone::accent,
                               .fillOpacity = 0.12,
                               .border = Tone::accent,
                               .borderOpacity = 0.0 });
    flow->addWidget(chip);
    return text;
}

// Adds a card to the page and returns the column inside it. Callers add their widgets to that
// column, not to the card.
QVBoxLayout *formCard(QVBoxLayout *page, const QString &name)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    auto *frame = new AppCard(content);
    frame->setObjectName(name);
    page->addWidget(frame);
    return column;
}

} // namespace

AdminBroadcastNotificationsScreen::AdminBroadcastNotificationsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminBroadcastScreen"_s);
}

void AdminBroadcastNotificationsScreen::build()
{
    // The first callback returns the load so that its caller can wait for it; the second starts
    // the same load and lets it run on its own.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"adminBroadcast"_s,
          .page = u"adminBroadcastPage"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl),
          .spacing = appspacing::lg,
          .refreshKey = false },
        [this] { return read<AdminProvider>().loadBroadcastAudience(); },
        [this] { detach(read<AdminProvider>().loadBroadcastAudience()); });
    _states = frame.states;
    _page = frame.page;
    QVBoxLayout *column = _page->column();
    _buildHeader(column);
    QVBoxLayout *form = formCard(column, u"adminBroadcastForm"_s);
    _buildContentFields(form);
    _buildTargetFields(form);
    _payload = new BroadcastPayloadEditor;
    // The payload editor keeps its own state, so a change there has to ask for the rebuild itself.
    connect(_payload, &BroadcastPayloadEditor::changed, this, [this] { markNeedsRebuild(); });
    connect(_payload, &BroadcastPayloadEditor::refused, this,
            [this](const QString &message) { showMessage(message, { .error = true }); });
    form->addWidget(_payload);

    _send = new PrimaryButton({}, [this] { detach(_submit()); });
    _send->setObjectName(u"adminBroadcastSend"_s);
    form->addWidget(_send);
    // The guard takes the button, so the button must exist first. _submit() runs the request
    // through this guard and asks it whether one is already under way.
    _sending = new GuardedAction(this, _send);
    // Start and end of a request both rebuild the screen, which is how the button gains and loses
    // its loading look.
    connect(_sending, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    // Takes up the spare height on a tall page, so the cards stay at the top at their own size.
    column->addStretch(1);
}

// What this is and how many accounts each group holds.
void AdminBroadcastNotificationsScreen::_buildHeader(QVBoxLayout *column)
{
    QVBoxLayout *header = formCard(column, u"adminBroadcastHeader"_s);
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(appspacing::md);
    headerRow->addWidget(new ToneIcon(u"campaign"_s, Tone::accent, 28));
    _headerTitle = themedlabel::create(TextRole::titleSmall, u"adminBroadcastTitle"_s, nullptr, Tone::text,
                                       QFont::Bold);
    headerRow->addWidget(_headerTitle, 1);
    header->addLayout(headerRow);
    _headerHint = themedlabel::create(TextRole::bodyMedium, u"adminBroadcastHint"_s, nullptr, Tone::muted);
    header->addWidget(_headerHint);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    // The order is customers, merchants, drivers, companies. _fillHeader() matches its counts and
    // text keys to these labels by position, so all three lists must change together.
    _chips = { infoChip(u"adminAudienceCustomers"_s, u"people"_s, flow),
               infoChip(u"adminAudienceMerchants"_s, u"storefront"_s, flow),
               infoChip(u"adminAudienceDrivers"_s, u"local_shipping"_s, flow),
               infoChip(u"adminAudienceCompanies"_s, u"apartment"_s, flow) };
    header->addWidget(chips);
}

// The notification's title, with its counter, and its body.
void AdminBroadcastNotificationsScreen::_buildContentFields(QVBoxLayout *form)
{
    _contentHeading = themedlabel::create(TextRole::titleSmall, u"adminBroadcastContentHeading"_s, nullptr,
                                          Tone::text, QFont::Bold);
    form->addWidget(_contentHeading);

    AppTextField::Options titleOptions;
    titleOptions.leadingIcon = u"title"_s;
    titleOptions.inputAction = AppTextField::InputAction::next;
    // Typing takes back the error left by an earlier attempt, and the rebuild brings the counter
    // and the send button up to date. The handler reads _title when it runs, by which time the
    // field has been assigned.
    titleOptions.onChanged = [this](const QString &) {
        _title->setError({});
        markNeedsRebuild();
    };
    _title = new AppTextField(titleOptions);
    _title->setObjectName(u"adminBroadcastTitleField"_s);
    // The line edit itself stops input at the limit, so _validate() checks only for an empty
    // title.
    _title->lineEdit()->setMaxLength(titleLimit);
    form->addWidget(_title);
    _titleCounter
        = themedlabel::create(TextRole::labelSmall, u"adminBroadcastTitleCounter"_s, nullptr, Tone::muted);
    _titleCounter->setAlignment(Qt::AlignTrailing);
    form->addWidget(_titleCounter);

    AppTextField::Options bodyOptions;
    bodyOptions.leadingIcon = u"message"_s;
    bodyOptions.maxLines = 6;
    bodyOptions.minLines = 4;
    bodyOptions.onChanged = [this](const QString &) {
        _body->setError({});
        markNeedsRebuild();
    };
    _body = new AppTextField(bodyOptions);
    _body->setObjectName(u"adminBroadcastBodyField"_s);
    form->addWidget(_body);
    // The title's "next" moves on to the body.
    connect(_title->lineEdit(), &QLineEdit::returnPressed, this, [this] { _body->editor()->setFocus(); });
}

// Whom it goes to: every account of a role, or one chosen account.
void AdminBroadcastNotificationsScreen::_buildTargetFields(QVBoxLayout *form)
{
    _targetHeading = themedlabel::create(TextRole::titleSmall, u"adminBroadcastTargetHeading"_s, nullptr,
                                         Tone::text, QFont::Bold);
    form->addWidget(_targetHeading);
    _modeControl = new SegmentedControl;
    _modeControl->setObjectName(u"adminBroadcastMode"_s);
    // _fillTargetFields() sets this control's value on a rebuild. Should that come back here as a
    // change, _setMode() ignores it because the mode is already the same, so no loop of rebuilds
    // starts.
    connect(_modeControl, &SegmentedControl::selectionChanged, this,
            [this] { _setMode(_modeControl->value() == u"user"_s ? TargetMode::user : TargetMode::role); });
    form->addWidget(_modeControl);

    _role = new DropDown;
    _role->setObjectName(u"adminBroadcastRole"_s);
    // _chosenRole is what gets validated and sent; the drop-down is set back from it on the next
    // rebuild.
    connect(_role, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _chosenRole = value.toString();
        _roleError->hide();
        markNeedsRebuild();
    });
    form->addWidget(_role);
    _roleError = errorLine(u"adminBroadcastRoleError"_s);
    form->addWidget(_roleError);

    // The field's name stays over it while typing (the hint goes), as on the other fields.
    _recipientLabel
        = themedlabel::create(TextRole::labelLarge, u"adminBroadcastRecipientLabel"_s, nullptr, Tone::muted);
    form->addWidget(_recipientLabel);
    _recipientField = new AutocompleteField;
    _recipientField->setObjectName(u"adminBroadcastRecipient"_s);
    // Ties the label to the line edit inside the composite field, since that is the widget that
    // takes the focus.
    _recipientLabel->setBuddy(_recipientField->lineEdit());
    // Created with an empty icon, because the picture depends on the theme's colour and is set on
    // each filling of the target fields.
    _recipientSearchIcon = _recipientField->lineEdit()->addAction(QIcon(), QLineEdit::LeadingPosition);
    _recipientSearchIcon->setObjectName(u"adminBroadcastRecipientSearchIcon"_s);
    _recipientField->setRowBuilder(&broadcastrecipients::row);
    _recipientField->setPopupMaximumSize({ 560, 320 });
    // Keeps _selected in step with the field. When the field no longer holds a chosen option the
    // recipient is cleared too, so typed text alone never counts as a recipient.
    connect(_recipientField, &AutocompleteField::selectionChanged, this, [this] {
        const std::optional<AutocompleteField::Option> chosen = _recipientField->selected();
        if (chosen)
            _selected = broadcastrecipients::recipientOf(*chosen);
        else
            _selected.reset();
        _recipientError->hide();
        markNeedsRebuild();
    });
    form->addWidget(_recipientField);
    _recipientError = errorLine(u"adminBroadcastRecipientError"_s);
    form->addWidget(_recipientError);
    _recipientCard = new SelectedRecipientCard;
    form->addWidget(_recipientCard);
}

// Fills the recipients first, then lets the page state decide whether the form is to be shown, and
// fills the form's texts only if it is.
void AdminBroadcastNotificationsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    watch<LocaleProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    // Stands before the early return below, so the field's options follow the lists even while a
    // loading or error state is shown.
    _fillRecipients(admin, texts);

    // One account in one group is enough to count as data.
    const bool noAudience = admin.customers().isEmpty() && admin.merchants().isEmpty()
        && admin.drivers().isEmpty() && admin.orderCompanies().isEmpty();
    // The audience comes in four lists at once, all or none: the first one's failure
    // is the load's.
    using Held = AdminProvider::Held;
    // Keeps the first error in the order of the loop. If drivers and companies both carry one, the
    // drivers' is shown.
    std::optional<QString> audienceError;
    for (const Held held : { Held::customers, Held::merchants, Held::drivers, Held::orderCompanies })
        if (!audienceError)
            audienceError = admin.loadError(held);
    // The customers list answers for all four on whether loading has started, which holds because
    // they are loaded together.
    if (_states->follow({ .hasData = !noAudience,
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(Held::customers),
                          .error = audienceError,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;

    _fillHeader(admin, texts);
    _fillContentFields(texts);
    _fillTargetFields(texts, theme.isDark());
    // A reload of the provider's data blocks sending just as a running request does.
    const bool busy = admin.isLoading() || _sending->isRunning();
    _send->setLabel(texts.t(u"admin_send_notification"_s));
    _send->setLoading(busy);
    _send->setEnabled(_canSend(busy));
}

void AdminBroadcastNotificationsScreen::_fillRecipients(const AdminProvider &admin,
                                                        const AppLocalizations &texts)
{
    // The recipients are made again only when a list or the language changed: typing
    // in the form rebuilds the screen on every key.
    const QList<const void *> from { admin.customers().constData(),
                                     admin.merchants().constData(),
                                     admin.drivers().constData(),
                                     admin.orderCompanies().constData(),
                                     reinterpret_cast<const void *>(admin.customers().size()),
                                     reinterpret_cast<const void *>(admin.merchants().size()),
                                     reinterpret_cast<const void *>(admin.drivers().size()),
                                     reinterpret_cast<const void *>(admin.orderCompanies().size()) };
    // Compares addresses and sizes, not contents, so the check costs the same for ten accounts as
    // for ten thousand. The language counts as well because the option texts are made with it.
    if (from != _builtFrom || texts.locale() != _builtLocale) {
        _recipients = broadcastrecipients::build(admin.customers(), admin.merchants(), admin.drivers(),
                                                 admin.orderCompanies(), texts);
        QList<AutocompleteField::Option> options;
        options.reserve(_recipients.size());
        // std::as_const keeps the loop from detaching the list, which would copy it if it were
        // shared.
        for (const BroadcastRecipient &recipient : std::as_const(_recipients))
            options.append(broadcastrecipients::option(recipient, texts));
        _recipientField->setOptions(options);
        // Remembered only after the options are in place, so the next rebuild compares with what
        // the field really shows.
        _builtFrom = from;
        _builtLocale = texts.locale();
    }
    // A new number of options starts the field again from the chosen recipient.
    if (_recipients.size() != _shownOptionCount) {
        // The count starts at -1, so the first pass always gets here, even with no recipients.
        // Later, going from 40 to 41 options sets the field again, while a change of language with
        // 40 on both sides does not.
        _shownOptionCount = _recipients.size();
        if (_selected)
            _recipientField->setSelected(broadcastrecipients::option(*_selected, texts));
        else
            _recipientField->setSelected(std::nullopt);
    }
}

void AdminBroadcastNotificationsScreen::_fillHeader(const AdminProvider &admin, const AppLocalizations &texts)
{
    _headerTitle->setText(texts.t(u"admin_broadcast_notifications"_s));
    _headerHint->setText(texts.t(u"admin_broadcast_notifications_hint"_s));
    // Same order as the chips made in _buildHeader().
    const qsizetype counts[] = { admin.customers().size(), admin.merchants().size(), admin.drivers().size(),
                                 admin.orderCompanies().size() };
    const QString chipKeys[]
        = { u"customers_count"_s, u"merchants_count"_s, u"drivers_count"_s, u"order_companies_count"_s };
    for (int i = 0; i < 4; ++i)
        _chips[i]->setText(countText(texts, chipKeys[i], counts[i]));
}

void AdminBroadcastNotificationsScreen::_fillContentFields(const AppLocalizations &texts)
{
    _contentHeading->setText(texts.t(u"admin_notification_content"_s));
    _title->setLabel(texts.t(u"admin_notification_title"_s));
    _title->setHint(texts.t(u"admin_notification_title_hint"_s));
    // Counts the text as typed, outer spaces included, although _submit() trims it: " Sale " shows
    // 6/255 and goes out as 4 characters.
    _titleCounter->setText(u"%1/%2"_s.arg(_title->text().size()).arg(titleLimit));
    _body->setLabel(texts.t(u"admin_notification_body"_s));
    _body->setHint(texts.t(u"admin_notification_body_hint"_s));
}

void AdminBroadcastNotificationsScreen::_fillTargetFields(const AppLocalizations &texts, bool dark)
{
    _targetHeading->setText(texts.t(u"admin_notification_target"_s));

    // Choices are made again only for a new language or look: typing rebuilds often.
    const QString look = texts.locale() + (dark ? u":dark"_s : u":light"_s);
    // The key joins language and look, so a switch from light to dark changes its ending and has
    // the icons drawn again in the new colour. _shownLook starts empty, which makes the first call
    // fill everything.
    if (look != _shownLook) {
        _shownLook = look;
        const QColor ink = toneColor(Tone::accent);
        _modeControl->setSegments({
            { u"role"_s, texts.t(u"admin_send_to_role"_s), appicons::icon(u"groups"_s, ink) },
            { u"user"_s, texts.t(u"admin_send_to_user"_s), appicons::icon(u"person_search"_s, ink) },
        });
        _role->setLabel(texts.t(u"admin_target_role"_s));
        QList<DropDown::Item> items;
        for (const QString &role : targetRoles)
            items.append({ role, broadcastrecipients::roleLabel(role, texts) });
        _role->setItems(items);
        // Placed inside this block, so the payload editor is translated again only when the
        // language or look has changed.
        _payload->retranslate();
    }
    // Set after the segments and items have been replaced, so the choice is applied to the new
    // ones.
    _modeControl->setValue(_mode == TargetMode::user ? u"user"_s : u"role"_s);
    // An invalid QVariant stands for no role chosen yet.
    _role->setValue(_chosenRole ? QVariant(*_chosenRole) : QVariant());
    _roleError->setText(texts.t(u"admin_target_role_required"_s));

    const bool userMode = _mode == TargetMode::user;
    _role->setVisible(!userMode);
    // isHidden() reports the label's own flag, not whether it is on screen. An error raised by
    // _validate() therefore survives this rebuild in role mode, and one not raised stays hidden.
    _roleError->setVisible(!userMode && !_roleError->isHidden());
    _recipientField->setVisible(userMode);
    _recipientLabel->setVisible(userMode);
    _recipientLabel->setText(texts.t(u"admin_select_user"_s));
    _recipientSearchIcon->setIcon(appicons::icon(u"search"_s, toneColor(Tone::muted)));
    _recipientField->lineEdit()->setPlaceholderText(texts.t(u"admin_select_user_hint"_s));
    _recipientField->lineEdit()->setAccessibleName(texts.t(u"admin_select_user"_s));
    _recipientField->setToolTip(texts.t(u"admin_select_user"_s));
    _recipientError->setText(texts.t(u"admin_select_user_required"_s));
    // User mode leaves the error as it is, so one that _validate() has just shown is not wiped by
    // a rebuild.
    if (!userMode)
        _recipientError->hide();
    // The card needs both the mode and a recipient; the line below repeats the test before it
    // reads the optional.
    _recipientCard->setVisible(userMode && _selected.has_value());
    if (userMode && _selected)
        _recipientCard->setRecipient(*_selected, texts);
}

void AdminBroadcastNotificationsScreen::firstFrame()
{
    detach(read<AdminProvider>().loadBroadcastAudience());
}

// Returns at once when the mode is unchanged, so the current choice is not lost by setting the
// same mode again.
void AdminBroadcastNotificationsScreen::_setMode(TargetMode mode)
{
    if (mode == _mode)
        return;
    _mode = mode;
    // Each mode starts without the other's choice.
    if (mode == TargetMode::role) {
        // The choice lives both here and in the field, so both are cleared. Clearing one alone
        // would leave a name on show that is not the target, or the reverse.
        _selected.reset();
        _recipientField->setSelected(std::nullopt);
    } else {
        _chosenRole.reset();
    }
    // Errors go with the mode they belong to. A role error left up would appear again on the way
    // back, since the filling step keeps a shown error shown.
    _roleError->hide();
    _recipientError->hide();
    markNeedsRebuild();
}

// Spaces do not count as text, so a title of three blanks keeps the button off. The payload is not
// judged here; _submit() resolves it.
bool AdminBroadcastNotificationsScreen::_canSend(bool busy) const
{
    if (busy || _title->text().trimmed().isEmpty() || _body->text().trimmed().isEmpty())
        return false;
    if (_mode == TargetMode::role)
        return _chosenRole && !_chosenRole->isEmpty();
    return _selected.has_value();
}

// Goes through every check without stopping at the first, so all missing fields are marked in one
// go.
bool AdminBroadcastNotificationsScreen::_validate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    bool valid = true;
    if (_title->text().trimmed().isEmpty()) {
        _title->setError(texts.t(u"admin_notification_title_required"_s));
        valid = false;
    }
    if (_body->text().trimmed().isEmpty()) {
        _body->setError(texts.t(u"admin_notification_body_required"_s));
        valid = false;
    }
    if (_mode == TargetMode::role && (!_chosenRole || _chosenRole->isEmpty())) {
        _roleError->show();
        valid = false;
    }
    // Flags an untouched field only. Text typed without picking an option passes here and is
    // answered by the message in _submit().
    if (_mode == TargetMode::user && !_selected && _recipientField->lineEdit()->text().trimmed().isEmpty()) {
        _recipientError->show();
        valid = false;
    }
    return valid;
}

QCoro::Task<> AdminBroadcastNotificationsScreen::_submit()
{
    // Made before the first co_await, because the screen may be destroyed while this coroutine is
    // suspended.
    QPointer self(this);
    if (_sending->isRunning() || !_validate())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    // Resolved once, so the payload that was checked is the one sent.
    const broadcastpayload::Resolution payload = _payload->resolve();
    if (payload.kind == broadcastpayload::Resolution::Kind::invalid) {
        showMessage(texts.t(u"admin_payload_invalid"_s), { .error = true });
        co_return;
    }
    // Reached when something was typed into the recipient field but no option was picked.
    if (_mode == TargetMode::user && !_selected) {
        showMessage(texts.t(u"admin_select_user_required"_s), { .error = true });
        co_return;
    }
    // Past this point role mode has a role and user mode a recipient, which lets the code below
    // read _selected and use the role as the sign of a group send.
    if (_mode == TargetMode::role && (!_chosenRole || _chosenRole->isEmpty())) {
        showMessage(texts.t(u"admin_target_role_required"_s), { .error = true });
        co_return;
    }

    // Everything is taken now, so what is sent is what was confirmed.
    const QString title = _title->text().trimmed();
    const QString body = _body->text().trimmed();
    // Exactly one of role and userId is set, depending on the mode.
    const std::optional<QString> role = _mode == TargetMode::role ? _chosenRole : std::nullopt;
    const std::optional<QString> userId
        = _mode == TargetMode::user ? std::optional<QString>(_selected->id) : std::nullopt;
    // A payload kind other than "payload" sends no map at all, not an empty one.
    const std::optional<QVariantMap> map = payload.kind == broadcastpayload::Resolution::Kind::payload
        ? std::optional<QVariantMap>(payload.payload.toVariantMap())
        : std::nullopt;

    if (role) {
        // A whole group is asked about every time.
        Dialog::ConfirmOptions question;
        question.title = texts.t(u"admin_confirm_notification_title"_s);
        // Puts the translated role in capitals where the text has @target, so a label "Drivers" is
        // asked about as "DRIVERS".
        question.message = texts.t(u"admin_confirm_notification_body"_s)
                               .replace(u"@target"_s, broadcastrecipients::roleLabel(*role, texts).toUpper());
        question.yesText = texts.t(u"admin_send_notification"_s);
        question.noText = texts.t(u"cancel"_s);
        question.objectName = u"adminBroadcastConfirm"_s;
        const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
        // self is tested first, since the last test already touches the screen. A "yes" that
        // arrives when the screen is no longer visible sends nothing.
        if (!self || answer != Confirmation::yes || !self->isVisible())
            co_return;
    }

    // The values are captured by copy, so edits made to the form during the request do not reach
    // it.
    const auto send = [this, title, body, role, userId, map] {
        return read<AdminProvider>().sendBroadcastNotification(title, body, role, userId, map);
    };
    // The guard counts as running until the request ends, which turns away a second _submit() and
    // keeps the button off.
    const std::optional<AdminBroadcastNotificationResult> result = co_await _sending->run(send);
    if (!self || !result)
        co_return; // refused: the message is shown, the form keeps everything
    // In the language in force now, which may have changed while the server answered. The
    // server's own message is English whatever the interface's language.
    const AppLocalizations currentTexts = AppLocalizations::of(this);
    // Builds the message from two translated parts and the number, in the form "sent (count label:
    // 42)".
    showMessage(currentTexts.t(u"admin_notification_sent"_s) + u" ("_s
                    + currentTexts.t(u"admin_sent_count_label"_s) + u": "_s
                    + QString::number(result->sentCount) + u')',
                { .success = true });
    _resetAfterSuccess();
}

// Clears the texts, the recipient and the payload, but leaves _mode and _chosenRole, so another
// message to the same group needs only new words.
void AdminBroadcastNotificationsScreen::_resetAfterSuccess()
{
    _title->setText({});
    _body->setText({});
    _title->setError({});
    _body->setError({});
    _selected.reset();
    // Cleared together with _selected, as in _setMode().
    _recipientField->setSelected(std::nullopt);
    _payload->reset();
    // With title and body empty, the rebuild turns the send button off until both are filled
    // again.
    markNeedsRebuild();
}
