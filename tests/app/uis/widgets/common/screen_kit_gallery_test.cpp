// Renders every piece of the screen kit offscreen to PNG files, in Arabic, Kurdish and
// English, dark and light, for a person to look at: rows, switches, badges, fields,
// buttons, boxes, tiles, strips, tabs, the page states, the order chips and timeline,
// and the overlays (success bar, red destructive answer, notes sheet). Checks that each
// file was written and that the texts shown have glyphs in the application font.
#include "classes/models/order/order_status_event_model.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/chip.h"
#include "toolkit/dialog.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/tab_bar.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/gold_gradient_card.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/picked_file_tile.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A page in the window's colours, as the navigator shows pages.
class KitGalleryPage : public QWidget
{
public:
    // The column installed here as the page's layout is what column() hands to the builders, so it
    // has to exist before they add anything.
    explicit KitGalleryPage(const QString &locale)
    {
        AppLocalizations::provide(this, locale);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
    }

    // The cast is unchecked: it holds because the constructor installs a QVBoxLayout. Giving the
    // page another kind of layout would make it invalid.
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }

protected:
    // The palette is asked at paint time and not stored, so the background belongs to the look
    // that is active when the page is drawn or grabbed.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), AppPalette::current().background);
    }
};

// Builds the page of rows, fields, buttons and tabs. The page comes back without a parent, so the
// caller owns it; gallery() puts it in a unique_ptr. Pieces made without a parent get one when
// they are added to a layout whose widget is known.
QWidget *controls(const QString &locale)
{
    // Translates the texts set by hand below. It is separate from the locale the page's
    // constructor provides on the page itself.
    const AppLocalizations l(locale);
    auto *page = new KitGalleryPage(locale);
    QVBoxLayout *column = page->column();

    auto *settings = new QWidget;
    auto *settingsColumn = new QVBoxLayout(settings);
    settingsColumn->setContentsMargins(0, 0, 0, 0);
    auto *row = new TapRow;
    row->setLeadingIcon(u"lock_outline"_s);
    row->setTitle(l.t(u"change_password"_s));
    row->setSubtitle(l.t(u"change_password_subtitle"_s));
    settingsColumn->addWidget(row);
    auto *darkRow = new SwitchRow;
    darkRow->setLeadingIcon(u"dark_mode"_s);
    darkRow->setTitle(l.t(u"dark_mode"_s));
    darkRow->setChecked(true);
    settingsColumn->addWidget(darkRow);
    // Left unchecked, in contrast to the row above, so that one picture holds a switch in both
    // positions.
    auto *offRow = new SwitchRow;
    offRow->setLeadingIcon(u"notifications_none"_s);
    offRow->setTitle(l.t(u"notifications"_s));
    offRow->setSubtitle(l.t(u"all_caught_up"_s));
    settingsColumn->addWidget(offRow);
    column->addWidget(new AppCard(settings));

    auto *badges = new QHBoxLayout;
    auto *bell = new BadgedIcon(u"notifications_none"_s, Tone::accent, 28);
    bell->setDot(true);
    auto *chat = new BadgedIcon(u"chat_bubble_outline"_s, Tone::accent, 28);
    chat->setCount(7);
    auto *many = new BadgedIcon(u"shopping_bag"_s, Tone::accent, 28);
    // Above the two-digit limit: a count of 120 is drawn as "99+", while the 7 before it is drawn
    // as it stands.
    many->setCount(120);
    badges->addWidget(bell);
    badges->addWidget(chat);
    badges->addWidget(many);
    badges->addStretch(1);
    auto *filter = new Chip(l.t(u"status_delivered"_s));
    // Checkable comes first, because a Qt button ignores setChecked() until it is checkable.
    filter->setCheckable(true);
    filter->setChecked(true);
    badges->addWidget(filter);
    column->addLayout(badges);

    auto *password = new PasswordField({ .label = l.t(u"password"_s) });
    // A PasswordField starts out hiding its text, so the picture holds masking characters and not
    // these letters.
    password->setText(u"secret12"_s);
    column->addWidget(password);
    auto *phone = new AppTextField({ .label = l.t(u"phone_number"_s),
                                     .keyboardType = AppTextField::KeyboardType::phone,
                                     .leadingIcon = u"phone"_s });
    phone->setText(u"0770123"_s);
    // The error is set directly and not reached by validating the number, so the error line is in
    // the picture whatever the rules for phone numbers are.
    phone->setError(l.t(u"enter_valid_iraqi_phone"_s));
    column->addWidget(phone);
    auto *search
        = new AppTextField({ .label = l.t(u"search"_s), .leadingIcon = u"search"_s, .clearable = true });
    // A clearable field hides its clear button while it is empty, so it needs some text for the
    // button to be drawn.
    search->setText(l.t(u"notes"_s));
    column->addWidget(search);
    // With a minimum of one line and a maximum of four the field grows with its text. The line
    // break between the two messages makes it take at least two lines.
    auto *message = new AppTextField({ .hint = l.t(u"type_message"_s), .maxLines = 4, .minLines = 1 });
    message->setText(l.t(u"start_conversation_prompt"_s) + u'\n' + l.t(u"chat_inbox_subtitle"_s));
    column->addWidget(message);

    auto *buttons = new QHBoxLayout;
    auto *tonal = new QPushButton(l.t(u"see_all"_s));
    // This is a dynamic property: Qt accepts any name and value without complaint, so a misspelt
    // style would show up only in the picture, not as a failed check.
    tonal->setProperty("buttonStyle", u"tonal"_s);
    auto *danger = new QPushButton(l.t(u"delete"_s));
    danger->setProperty("buttonStyle", u"danger"_s);
    auto *outlined = new QPushButton(l.t(u"logout"_s));
    outlined->setProperty("buttonStyle", u"dangerOutlined"_s);
    buttons->addWidget(tonal);
    buttons->addWidget(danger);
    buttons->addWidget(outlined);
    column->addLayout(buttons);

    auto *error = new ErrorBox;
    // Two messages joined by a space give the box a longer text than either has alone.
    error->setText(l.t(u"chat_unavailable_message"_s) + u' ' + l.t(u"offline_banner_message"_s));
    column->addWidget(error);
    auto *file = new PickedFileTile;
    file->setFile(u"/home/user/Pictures/national_id_front_scan_2026.jpg"_s);
    column->addWidget(file);

    auto *tabs = new TabBar;
    tabs->setScrollable(true);
    tabs->setTabs({ l.t(u"admin_merchants"_s), l.t(u"admin_customers"_s), l.t(u"admin_catalog"_s),
                    l.t(u"admin_coupons"_s), l.t(u"admin_ad_campaigns"_s), l.t(u"admin_refunds"_s),
                    l.t(u"admin_logistics"_s) });
    // Badge and selection refer to tabs by index, so they follow setTabs(). Counting from 0, the
    // badge of 4 goes on the customers tab and the selection on the catalog tab.
    tabs->setBadge(1, TabBar::badgeText(4));
    tabs->setCurrentIndex(2);
    column->addWidget(tabs);
    // The stretch takes whatever height is left over, so the pieces above keep their own heights
    // when the page is taller than they need.
    column->addStretch(1);
    return page;
}

// Builds the page of gold header, figure tiles, card strip, status chips and timeline. As with
// controls(), the caller owns the returned page.
QWidget *figures(const QString &locale)
{
    const AppLocalizations l(locale);
    auto *page = new KitGalleryPage(locale);
    QVBoxLayout *column = page->column();

    auto *header = new GoldGradientCard;
    // Both header labels take their tone from the gold card itself, so their ink belongs to its
    // fill and not to the page's background.
    QLabel *title = themedlabel::create(TextRole::headlineSmall, u"galleryTitle"_s, header,
                                        GoldGradientCard::inkTone());
    title->setText(l.t(u"orders"_s));
    QLabel *subtitle = themedlabel::create(TextRole::bodyMedium, u"gallerySubtitle"_s, header,
                                           GoldGradientCard::inkTone());
    subtitle->setText(l.t(u"orders_subtitle"_s));
    header->addWidget(title);
    header->addWidget(subtitle);
    column->addWidget(header);

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    // The label column holds translation keys, looked up in the loop below. The value column is
    // shown as written, so the amounts read the same in the three languages.
    const struct
    {
        const char *icon;
        Tone tone;
        const char *label;
        const char *value;
    } tiles[] = { { "account_balance_wallet", Tone::success, "available_balance", "125,000 IQD" },
                  { "pending_actions", Tone::warning, "pending_balance", "40,500 IQD" },
                  { "calendar_today", Tone::info, "today_earnings", "12" },
                  { "payments", Tone::accent, "admin_total_gmv", "1,250,000 IQD" } };
    int i = 0;
    for (const auto &t : tiles) {
        auto *tile = new StatTile(QString::fromLatin1(t.icon), t.tone);
        tile->setLabel(l.t(QString::fromLatin1(t.label)));
        tile->setValue(QString::fromLatin1(t.value));
        // Fills two columns row by row: tiles 0 and 1 go to row 0, tiles 2 and 3 to row 1. Tile 3,
        // for example, lands at row 3 / 2 = 1, column 3 % 2 = 1.
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    column->addLayout(grid);

    auto *strip = new CardStrip;
    strip->setFixedHeight(130);
    // Six cards of 150 pixels need 900, while a 460 pixel page with 16 pixel margins leaves 428,
    // so the strip runs past its edge and is drawn cut off.
    const QStringList categories { l.t(u"categories"_s), l.t(u"cart"_s),          l.t(u"orders"_s),
                                   l.t(u"profile"_s),    l.t(u"notifications"_s), l.t(u"messages"_s) };
    // The strip makes the cards and this binder fills one from its record. The binder builds a new
    // label on each call, which happens once per card here because setRecords() is called once.
    strip->setRecords<AppCard>(categories, [](AppCard &card, const QString &name) {
        auto *label = themedlabel::create(TextRole::titleSmall, u"galleryCard"_s, nullptr, Tone::text);
        label->setText(name);
        card.setContent(label);
        card.setFixedWidth(150);
        card.setFill(Tone::warmTint);
        // The handler does nothing; setting it makes the card one that has a tap action, and it is
        // drawn as such.
        card.setOnTap([] {});
    });
    column->addWidget(strip);

    auto *chips = new QHBoxLayout;
    for (const QString &status : { u"placed"_s, u"out_for_delivery"_s, u"delivered"_s, u"canceled"_s })
        chips->addWidget(new OrderStatusChip(status));
    chips->addStretch(1);
    column->addLayout(chips);
    auto *refunds = new QHBoxLayout;
    for (const QString &status : { u"requested"_s, u"approved"_s, u"rejected"_s, u"on_hold"_s })
        refunds->addWidget(new RefundStatusChip(status));
    refunds->addStretch(1);
    column->addLayout(refunds);

    // Builds an event through the JSON reader, so the timeline gets models made from named fields.
    // QJsonValue reads a char pointer as UTF-8, which keeps the Arabic actor name below intact.
    const auto event = [](const char *status, const char *actor, const char *note, const char *at) {
        return OrderStatusEventModel::fromJson(QJsonObject {
            { "to_status", status }, { "actor_name", actor }, { "note", note }, { "created_at", at } });
    };
    // The events run in time order and vary what is filled in: neither actor nor note, an actor
    // alone, and both. The Arabic name and the English note stay as they are in each locale, so
    // mixed directions appear in the pictures.
    auto *timeline = new OrderEventTimeline(
        { event("placed", "", "", "2026-03-05T09:07:00Z"),
          event("confirmed", "أقمشة بغداد", "", "2026-03-05T10:30:00Z"),
          event("out_for_delivery", "Ali Driver", "Call before arriving, the bell does not work",
                "2026-03-06T13:15:00Z"),
          event("delivered", "", "", "2026-03-06T15:02:00Z") },
        {});
    auto *timelineCard = new AppCard(timeline);
    column->addWidget(timelineCard);
    column->addStretch(1);
    return page;
}

// Builds a grid with four page states: loading, failed, empty and unavailable. The caller owns the
// returned page.
QWidget *states(const QString &locale)
{
    auto *page = new KitGalleryPage(locale);
    auto *grid = new QGridLayout;
    page->column()->addLayout(grid);
    // Makes one PageStates, lets the given function choose its state and places it two to a row.
    // Capturing by reference is sound because the calls are made before states() returns.
    const auto cell = [&](int index, const std::function<void(PageStates &)> &set) {
        auto *states = new PageStates;
        // Two columns of 380 make 760, and the page margins add 32. That is 792 of the 820 pixels
        // gallery() gives this page, which leaves 28 for the gap between columns.
        states->setMinimumSize(380, 480);
        set(*states);
        grid->addWidget(states, index / 2, index % 2);
    };
    cell(0, [](PageStates &s) { s.showLoading(); });
    cell(1, [&locale](PageStates &s) {
        s.showFailed(AppLocalizations(locale).t(u"chat_unavailable_message"_s));
    });
    cell(2, [](PageStates &s) {
        // The empty state takes translation keys, unlike the failed state above, which is handed a
        // text already translated.
        s.showEmpty({ .icon = u"receipt_long"_s,
                      .titleKey = u"no_chat_rooms"_s,
                      .messageKey = u"customer_chat_empty_message"_s,
                      .actionKey = u"shop_now"_s,
                      .onAction = [] {} });
    });
    cell(3, [](PageStates &s) { s.showUnavailable(); });
    return page;
}

// Tells whether the application font has a glyph for each character of the text. Whitespace is
// skipped, as it needs no visible glyph, and an empty text counts as covered.
bool coveredByFont(const QString &text)
{
    // The font is read on each call, so the answer is for the font in effect at that moment and
    // not for one from an earlier locale.
    const QFontMetrics metrics(QApplication::font());
    for (const QChar c : text) {
        if (!c.isSpace() && !metrics.inFont(c))
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs gallery() once per row of gallery_data() and cleanup() after each run. The checks
// prove that files were written and glyphs exist; how the pieces look is left to the person
// viewing the pictures.
class ScreenKitGalleryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row, also when a check failed and gallery() returned early. The look and
    // locale are global to the process, so they are put back to dark and Arabic for whatever runs
    // next.
    void cleanup()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    void gallery_data()
    {
        // QFETCH finds the columns by these names, and the values streamed into a row must come in
        // this order and with these types.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dark");
        for (const QString &locale : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            // Three locales in two looks make six rows, named for example "ckb dark" and "ckb
            // light".
            QTest::addRow("%s dark", qPrintable(locale)) << locale << true;
            QTest::addRow("%s light", qPrintable(locale)) << locale << false;
        }
    }

    // Writes three page pictures and two overlay pictures for one locale and look, then checks the
    // glyphs of a few texts.
    void gallery()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // The flag changes before the theme is applied, and both come before any widget is made,
        // so the pieces are built under the look being drawn.
        darkModeActive = dark;
        AppTheme::apply(locale);
        // Keeps the rows from overwriting each other's files: the first page of the Kurdish light
        // row is named "kit_controls_ckb_light".
        const QString suffix = locale + (dark ? u"_dark"_s : u"_light"_s);

        const std::pair<const char *, std::function<QWidget *(const QString &)>> pages[]
            = { { "kit_controls_", controls }, { "kit_figures_", figures }, { "kit_states_", states } };
        for (const auto &[name, make] : pages) {
            // The page and its children are deleted at the end of each turn, also when the check
            // below returns early.
            std::unique_ptr<QWidget> page(make(locale));
            // Set on the page alone; Qt passes the direction on to children that have none of
            // their own.
            page->setLayoutDirection(AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
            // The name is compared through std::string because comparing two char pointers would
            // compare addresses. The height is the one the layout wants at width 460; a layout
            // without such a height answers -1 and the size hint is used. The result is at least
            // 400, so a hint of 350 gives 400 and a wanted height of 900 stays 900.
            page->resize(
                name == std::string("kit_states_") ? 820 : 460,
                qMax(400,
                     page->heightForWidth(460) > 0 ? page->heightForWidth(460) : page->sizeHint().height()));
            page->show();
            testsupport::settleEvents();
            const QString path = testsupport::grabToPng(page.get(), QString::fromLatin1(name) + suffix);
            // QFileInfo reports size 0 for a file that does not exist, so this one check catches
            // both a missing and an empty picture.
            QVERIFY(QFileInfo(path).size() > 0);
        }

        // The overlays, in a window with a navigator as the application shows them.
        QWidget window;
        AppLocalizations::provide(&window, locale);
        window.setLayoutDirection(AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new Navigator(&window);
        layout->addWidget(navigator);
        auto *page = new KitGalleryPage(locale);
        navigator->setFirstPage(page);
        window.resize(460, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const AppLocalizations l(locale);
        // The bar has to be showing when the dialog picture is grabbed further down; it is taken
        // away afterwards with hideMessage().
        MessageBar::of(page).showMessage(l.t(u"change_password_success"_s),
                                         { .durationMs = 0, .success = true });
        Dialog::ConfirmOptions question;
        question.title = l.t(u"logout"_s);
        question.message = l.t(u"logout_confirm_message"_s);
        question.yesText = l.t(u"logout"_s);
        question.noText = l.t(u"cancel"_s);
        question.destructive = true;
        // The call returns while the dialog is still open, which is what lets the window be
        // grabbed with the question on it.
        Dialog *dialog = Dialog::openConfirm(page, question);
        testsupport::settleEvents();
        QVERIFY(QFileInfo(testsupport::grabToPng(&window, u"kit_dialog_"_s + suffix)).size() > 0);
        // Dialog and message bar both go before the sheet opens. Otherwise they would be in its
        // picture, and topmost() below could find the wrong overlay.
        dialog->dismiss();
        MessageBar::of(page).hideMessage();
        testsupport::settleEvents();
        NotesSheet::Options notes;
        notes.title = l.orderStatusLabel(u"out_for_delivery"_s);
        notes.label = l.t(u"notes"_s);
        notes.confirmText = l.orderStatusLabel(u"out_for_delivery"_s);
        // Returns a pending answer while the sheet is open. The sheet itself is not returned, so
        // it is reached through ModalOverlay::topmost().
        auto answer = NotesSheet::ask(page, notes);
        testsupport::settleEvents();
        QVERIFY(QFileInfo(testsupport::grabToPng(&window, u"kit_notes_sheet_"_s + suffix)).size() > 0);
        // Dismissing has to come before the answer is waited for: nobody presses a button here, so
        // waiting first would have nothing to end it.
        ModalOverlay::topmost(page)->dismiss();
        // A dismissed sheet answers with no value, which differs from a confirmed empty note.
        QVERIFY(!testsupport::runSync(std::move(answer)).has_value());

        // Runs after the theme was applied for this row, so the texts and the font both belong to
        // its locale. A failure prints the key of the text that lacks a glyph.
        for (const QString &key : { u"show_password"_s, u"hide_password"_s, u"clear_text"_s, u"close"_s,
                                    u"open_menu"_s, u"section_unavailable_message"_s, u"unavailable"_s })
            QVERIFY2(coveredByFont(l.t(key)), qPrintable(key));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file;
// without it the slots Qt Test finds by name would have no meta-object.
KESTOVA_TEST(ScreenKitGalleryTest)
#include "screen_kit_gallery_test.moc"
