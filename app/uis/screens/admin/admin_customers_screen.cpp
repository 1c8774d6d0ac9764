/*
 * Lists the customer accounts that AdminProvider holds as cards under a filter header, and opens
 * one account's page on a tap. firstFrame() starts the load; rebuild() then lets PageStates pick
 * the state to show and, when that is the content, filters the accounts and fills the header and
 * the list. Choosing a filter only stores its value and asks for a rebuild, so it works on the
 * accounts already held, without a new load. build() has to come before rebuild(), which uses the
 * widgets made there without checking them.
 */
#include "uis/screens/admin/admin_customers_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/filtered_list_header.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each pair is a filter value and the text key of its label. The values have to match the literals
// in passes(): one it does not know would list every account.
const std::array<FilteredListHeader::Filter, 3> filters { {
    { u"all", u"all" },
    { u"active", u"admin_active" },
    { u"inactive", u"admin_inactive" },
} };

// A customer's language named in its own words, as the language choices name it; a
// language the app does not offer keeps its code, kept left to right.
QString adminCustomerLanguageName(const QString &code)
{
    if (code == u"ar")
        return u"العربية"_s;
    if (code == u"ckb")
        return u"کوردی"_s;
    if (code == u"en")
        return u"English"_s;
    // The comparisons above are exact and in lower case: "fr" reads "FR" here, and a code stored
    // as "EN" also ends here and stays "EN" instead of "English".
    return themedlabel::isolatedLtr(code.toUpper());
}

// What a card needs besides its record. The texts are held by value, so they do not hang on a
// local of the rebuild() that made them.
struct CustomerCardContext
{
    AppLocalizations texts;
    std::function<void()> onOpen;
};

QLabel *line(QWidget *parent, const QString &name, TextRole role = TextRole::bodyMedium,
             Tone tone = Tone::muted)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    return label;
}

// One account: name and state, phone, e-mail, language and creation time.
class CustomerCard : public QWidget
{
public:
    CustomerCard()
    {
        setObjectName(u"adminCustomerCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        _name = line(content, u"adminCustomerCardName"_s, TextRole::titleLarge, Tone::text);
        _state = new Pill({}, content);
        _state->setObjectName(u"adminCustomerCardState"_s);
        _state->setBold(true);
        // The name takes the width left over; the pill keeps its own and stays at the top when a
        // long name wraps.
        top->addWidget(_name, 1);
        top->addWidget(_state, 0, Qt::AlignTop);
        column->addLayout(top);
        _phone = line(content, u"adminCustomerCardPhone"_s);
        _email = line(content, u"adminCustomerCardEmail"_s);
        _language = line(content, u"adminCustomerCardLanguage"_s);
        _created = line(content, u"adminCustomerCardCreated"_s, TextRole::bodySmall);
        for (QLabel *label : { _phone, _email, _language, _created })
            column->addWidget(label);
        _card = new AppCard(content, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_card);
    }

    // Sets the text or the visibility of each line on every call, so a card filled a second time
    // shows nothing of its former customer. Phone, e-mail and creation time are hidden when
    // missing; a missing name gets a generic one.
    void setCustomer(const AdminCustomerModel &customer, const CustomerCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        // Set again with each fill, because the handler carries this customer's id.
        _card->setOnTap(context.onOpen);
        _name->setText(customer.fullName.isEmpty() ? texts.t(u"customer_generic"_s) : customer.fullName);
        _state->setText(texts.t(customer.isActive ? u"admin_active"_s : u"admin_inactive"_s));
        _state->setTone(customer.isActive ? Tone::success : Tone::danger);
        _phone->setVisible(!customer.phoneNumber.isEmpty());
        // The number is isolated so that its digits and plus sign keep their order inside a
        // right-to-left line.
        _phone->setText(texts.t(u"phone_number"_s) + u": "_s + themedlabel::isolatedLtr(customer.phoneNumber)
                        + u" ("_s + texts.t(customer.isPhoneVerified ? u"verified"_s : u"not_verified"_s)
                        + u")"_s);
        _email->setVisible(!customer.email.isEmpty());
        _email->setText(texts.t(u"email"_s) + u": "_s + themedlabel::isolatedLtr(customer.email));
        _language->setText(texts.t(u"preferred_language"_s) + u": "_s
                           + adminCustomerLanguageName(customer.preferredLanguage));
        _created->setVisible(customer.createdAt.has_value());
        // Shown in the machine's time zone: 22:30 UTC reads 01:30 of the next day where the clock
        // is three hours ahead.
        if (customer.createdAt)
            _created->setText(
                bidicontrols::labelled(texts.t(u"created_at"_s),
                                       customer.createdAt->toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)));
        // Done on each fill, as the layout direction can change with the language. The search is
        // recursive, so it reaches the labels nested inside the card.
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    AppCard *_card = nullptr;
    QLabel *_name = nullptr;
    Pill *_state = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_email = nullptr;
    QLabel *_language = nullptr;
    QLabel *_created = nullptr;
};

} // namespace

AdminCustomersScreen::AdminCustomersScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminCustomers"_s);
}

bool AdminCustomersScreen::passes(const AdminCustomerModel &customer, const QString &filter)
{
    if (filter == u"active")
        return customer.isActive;
    if (filter == u"inactive")
        return !customer.isActive;
    return true;
}

void AdminCustomersScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminCustomers"_s);
    _states->setObjectName(u"adminCustomersStates"_s);
    layout->addWidget(_states);
    _list = new RecordList;
    _list->setObjectName(u"adminCustomersList"_s);
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // The task is returned, so the list can follow the load to its end; the retry below detaches
    // its own, as nothing waits for it.
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadCustomers(); });

    _header = new FilteredListHeader({ .prefix = u"adminCustomers"_s,
                                       .emptyIcon = u"filter_alt_off"_s,
                                       .emptyTitleKey = u"empty_state"_s,
                                       .emptyMessageKey = u"no_customers_match_filter"_s });
    connect(_header, &FilteredListHeader::filterChosen, this, [this](const QString &value) {
        _filter = value;
        markNeedsRebuild();
    });
    _list->setHeader(_header);
    _states->setContent(_list);
    _states->setOnRetry([this] { detach(read<AdminProvider>().loadCustomers()); });
    _states->addAction(_list->refreshAction());
}

void AdminCustomersScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    // The results are not needed: watching is what brings a rebuild when the language or the theme
    // changes.
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminCustomerModel> &customers = admin.customers();
    // hasData looks at all accounts, before the filter. With 12 accounts, all active, and
    // "inactive" chosen, the page still counts as content and the header says that nothing
    // matches.
    if (_states->follow({ .hasData = !customers.isEmpty(),
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(AdminProvider::Held::customers),
                          .error = admin.loadError(AdminProvider::Held::customers),
                          .empty = { .icon = u"people"_s,
                                     .titleKey = u"empty_state"_s,
                                     .messageKey = u"admin_no_customers"_s } })
        != PageStates::State::content)
        return;
    QList<AdminCustomerModel> shown;
    for (const AdminCustomerModel &customer : customers) {
        if (passes(customer, _filter))
            shown.append(customer);
    }
    // Counts the accounts that passed the filter: 3 inactive out of 40 gives 3.
    _header->setTexts(texts.t(u"admin_customers"_s), countText(texts, u"customers_count"_s, shown.size()));
    _header->setFilters(filters, texts, _filter);
    _header->setNothingShown(shown.isEmpty());

    // A card's tap handler may outlive the screen, so it holds a guarded pointer and checks it
    // before using the navigator. The id is copied for the same reason: the record is only a
    // reference here.
    QPointer<AdminCustomersScreen> self(this);
    _list->setRecords<CustomerCard>(
        shown, [self, texts](CustomerCard &card, const AdminCustomerModel &customer) {
            CustomerCardContext context { texts, [self, id = customer.id] {
                                             if (self)
                                                 openRouteOrUnavailable(self->navigator(),
                                                                        routenames::adminCustomerDetail, id,
                                                                        u"customer_details"_s);
                                         } };
            card.setCustomer(customer, context);
        });
}

void AdminCustomersScreen::firstFrame()
{
    // Not awaited: progress and failure come back through the provider's isLoading() and
    // loadError(), which rebuild() reads.
    detach(read<AdminProvider>().loadCustomers());
}
