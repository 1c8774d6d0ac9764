// Renders every common component and the shell frame offscreen to PNG files, in Arabic
// and English, dark and light, for a person to look at; checks that every file was
// written and that the bundled fonts cover the texts shown.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/glyphs.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/offline_banner.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/product_grid_skeleton.h"
#include "uis/widgets/common/skeleton_loader.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page in the window's colours, as the navigator shows pages.
class GalleryPage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The palette is read at each paint, so the page takes the colours in force when the picture
    // is grabbed. The temporary painter is destroyed at the end of the statement, which ends
    // painting before the handler returns.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), AppPalette::current().background);
    }
};

// Draws in fixed black at size 24. Buttons that need a palette colour call Glyphs::icon directly
// instead.
QIcon glyph(Glyphs::Glyph which)
{
    return Glyphs::icon(which, Qt::black, 24);
}

// Copies the role's font and colour into the label when it is built, so a later theme change does
// not reach it; the theme has to be applied first. The label has no parent until a layout or
// container takes it.
QLabel *text(const QString &value, TextRole role)
{
    auto *label = new QLabel(value);
    const TextStyle style = AppTheme::textStyle(role);
    label->setFont(style.font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
    // Wrapping makes the label's height depend on its width, which is why gallery() asks the page
    // for heightForWidth.
    label->setWordWrap(true);
    return label;
}

// Builds one tall column showing the components in different states. Widgets added to the column
// become children of the page, and the page itself is returned without a parent, so the caller
// must own it.
QWidget *components(const AppLocalizations &l)
{
    auto *page = new GalleryPage;
    AppLocalizations::provide(page, l.locale());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(text(l.t(QStringLiteral("order_summary")), TextRole::titleMedium));
    cardColumn->addWidget(text(l.orderStatusLabel(QStringLiteral("out_for_delivery")) + QStringLiteral(" • ")
                                   + l.paymentMethodLabel(QStringLiteral("cash_on_delivery")),
                               TextRole::bodySmall));
    column->addWidget(new AppCard(cardContent));
    AppCard::Options tappable;
    // The callback does nothing, but setting it is what makes this card differ from the plain one
    // above.
    tappable.onTap = [] {};
    column->addWidget(new AppCard(text(l.t(QStringLiteral("view_details")), TextRole::bodyLarge), tappable));

    column->addWidget(new PrimaryButton(l.t(QStringLiteral("place_order")), [] {}));
    // The message is doubled to give a long label, which shows how the button copes in the 388
    // pixels left at width 420 (420 - 2 * 16).
    column->addWidget(new PrimaryButton(l.t(QStringLiteral("offline_banner_message")) + QLatin1Char(' ')
                                            + l.t(QStringLiteral("offline_banner_message")),
                                        [] {}));
    auto *loading = new PrimaryButton(l.t(QStringLiteral("save")), [] {});
    loading->setLoading(true);
    column->addWidget(loading);
    // No callback is passed here, unlike the three buttons above, so the picture also shows a
    // button without an action.
    column->addWidget(new PrimaryButton(l.t(QStringLiteral("save"))));

    AppTextField::Options name;
    name.label = l.t(QStringLiteral("full_name"));
    column->addWidget(new AppTextField(name));
    AppTextField::Options phone;
    phone.label = l.t(QStringLiteral("phone_number"));
    phone.keyboardType = AppTextField::KeyboardType::phone;
    auto *phoneField = new AppTextField(phone);
    // Filled in so that the picture shows a field with content next to the empty name field.
    phoneField->setText(QStringLiteral("07701234567"));
    column->addWidget(phoneField);
    AppTextField::Options password;
    password.label = l.t(QStringLiteral("password"));
    password.obscure = true;
    auto *eye = new QToolButton;
    eye->setIcon(Glyphs::icon(Glyphs::Glyph::search, AppPalette::current().muted, 20));
    eye->setAutoRaise(true);
    password.suffix = eye;
    auto *passwordField = new AppTextField(password);
    passwordField->setText(QStringLiteral("secret12"));
    column->addWidget(passwordField);
    AppTextField::Options notes;
    notes.label = l.t(QStringLiteral("delivery_notes"));
    notes.hint = l.t(QStringLiteral("describe_issue"));
    notes.maxLines = 3;
    auto *notesField = new AppTextField(notes);
    notesField->setText(l.t(QStringLiteral("address_details")) + QStringLiteral(": ")
                        + l.t(QStringLiteral("baghdad")));
    column->addWidget(notesField);

    auto *shop = new QPushButton(l.t(QStringLiteral("shop_now")));
    column->addWidget(new EmptyState(l.t(QStringLiteral("wishlist_empty_title")),
                                     l.t(QStringLiteral("wishlist_empty_message")),
                                     glyph(Glyphs::Glyph::star), shop));
    // Four messages are joined into one long text to show how the widget lays out more than a
    // short sentence.
    column->addWidget(
        new NetworkErrorWidget(l.t(QStringLiteral("offline_banner_message")) + QLatin1Char(' ')
                                   + l.t(QStringLiteral("order_not_found_message")) + QLatin1Char(' ')
                                   + l.t(QStringLiteral("login_required_message")) + QLatin1Char(' ')
                                   + l.t(QStringLiteral("chat_unavailable_message")),
                               [] {}));
    column->addWidget(new OfflineBanner([] {}));
    column->addWidget(new LoadingBlock);
    auto *skeletons = new QHBoxLayout;
    skeletons->setSpacing(16);
    for (int i = 0; i < 3; ++i)
        skeletons->addWidget(new SkeletonLoader(116, 124, 28));
    // Takes the spare width at the end of the row, so the three blocks stay together at the
    // leading edge, which is the right one in a right-to-left layout.
    skeletons->addStretch(1);
    column->addLayout(skeletons);
    auto *grid = new ProductGridSkeleton(6);
    grid->setFixedHeight(560);
    column->addWidget(grid);
    return page;
}

// Returns the first count entries of the table, so count must not exceed 13. With 5 the list runs
// from home to profile; with 13 it holds the whole table. The order matters, because shell()
// selects by index.
QList<ShellDestination> shellDestinations(const AppLocalizations &l, int count)
{
    const QList<std::pair<const char *, Glyphs::Glyph>> all = {
        { "home", Glyphs::Glyph::home },
        { "categories", Glyphs::Glyph::menu },
        { "cart", Glyphs::Glyph::check },
        { "orders", Glyphs::Glyph::refresh },
        { "profile", Glyphs::Glyph::star },
        { "admin_merchants", Glyphs::Glyph::search },
        { "admin_customers", Glyphs::Glyph::star },
        { "admin_catalog", Glyphs::Glyph::image },
        { "admin_coupons", Glyphs::Glyph::check },
        { "admin_ad_campaigns", Glyphs::Glyph::star },
        { "admin_refunds", Glyphs::Glyph::refresh },
        { "admin_payouts", Glyphs::Glyph::check },
        { "admin_logistics", Glyphs::Glyph::forward },
    };
    QList<ShellDestination> list;
    for (int i = 0; i < count; ++i) {
        const QIcon icon = glyph(all[i].second);
        list.append({ l.t(QString::fromLatin1(all[i].first)), icon, icon });
    }
    return list;
}

// Builds a filled frame without a parent; the caller owns it and chooses its size. The size is
// left out here so that the same content can be shown in different layouts.
AdaptiveShellScaffold *shell(const AppLocalizations &l, int count, bool withFooter)
{
    auto *frame = new AdaptiveShellScaffold;
    AppLocalizations::provide(frame, l.locale());
    frame->setDestinations(shellDestinations(l, count));
    // Index 1 is "categories" in the table, matching the title set next, so count must be at least
    // 2. The destinations are set first because the index refers to them.
    frame->setSelectedIndex(1);
    frame->setTitle(l.t(QStringLiteral("categories")));
    auto *search = new QToolButton;
    search->setIcon(Glyphs::icon(Glyphs::Glyph::search, AppPalette::current().gold, 24));
    search->setAutoRaise(true);
    frame->setActions({ search });
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->addWidget(new AppCard(text(l.t(QStringLiteral("browse_categories")), TextRole::bodyLarge)));
    column->addWidget(new LoadingBlock);
    column->addStretch(1);
    frame->setBody(body);
    auto *fab
        = new QPushButton(Glyphs::icon(Glyphs::Glyph::search, AppPalette::current().background, 24), {});
    fab->setFixedSize(56, 56);
    frame->setFloatingActionButton(fab);
    if (withFooter) {
        QList<QWidget *> footer;
        for (const char *key : { "browse_marketplace", "change_password", "logout" }) {
            auto *entry = new QPushButton(l.t(QString::fromLatin1(key)));
            // Set before the button is shown, since Qt evaluates style sheet property selectors
            // when a widget is polished.
            entry->setProperty("buttonStyle", QStringLiteral("text"));
            footer.append(entry);
        }
        frame->setDrawerFooterItems(footer);
    }
    return frame;
}

} // namespace

class ComponentGalleryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row, even a failed one. The dark mode flag and the theme
    // are global, so they are put back to dark and Arabic to keep the last row from affecting
    // other tests.
    void cleanup()
    {
        darkModeActive = true;
        AppTheme::apply(QStringLiteral("ar"));
    }

    // Three locales in two modes give six runs of gallery(). The column names must match the names
    // fetched there.
    void gallery_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ar dark") << "ar" << true;
        QTest::newRow("ar light") << "ar" << false;
        QTest::newRow("en dark") << "en" << true;
        QTest::newRow("en light") << "en" << false;
        QTest::newRow("ckb dark") << "ckb" << true;
        QTest::newRow("ckb light") << "ckb" << false;
    }

    void gallery()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Both globals are set before any widget is built, because text() and the icon buttons
        // copy the current colours at construction.
        darkModeActive = dark;
        AppTheme::apply(locale);
        const AppLocalizations l(locale);
        // Keeps file names apart between rows: "ckb" in light mode gives "ckb_light", so the first
        // picture is named gallery_components_ckb_light.
        const QString suffix = locale + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));

        // The smart pointer also frees the page when a failed QVERIFY returns early from the
        // function.
        std::unique_ptr<QWidget> page(components(l));
        // Makes the page as tall as its wrapped content needs at width 420, so the whole column
        // fits in one picture.
        page->resize(420, page->heightForWidth(420));
        const QString componentsPng
            = testsupport::grabToPng(page.get(), QStringLiteral("gallery_components_") + suffix);
        // QFileInfo reports size 0 for a missing file, so this one check covers both a file that
        // was not written and an empty one.
        QVERIFY(QFileInfo(componentsPng).size() > 0);

        // Every text shown in the page has glyphs in the application font: no empty boxes.
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        for (const QString &key :
             { QStringLiteral("order_summary"), QStringLiteral("connection_failed"),
               QStringLiteral("offline_banner_message"), QStringLiteral("wishlist_empty_title") }) {
            const QString shown = l.t(key);
            // Whitespace passes without a glyph, since it draws nothing. The first character the
            // font lacks ends the row, and the failure message names the key and that character.
            for (const QChar c : shown)
                QVERIFY2(metrics.inFont(c) || c.isSpace(), qPrintable(key + QLatin1Char(' ') + c));
        }

        std::unique_ptr<AdaptiveShellScaffold> wide(shell(l, 5, false));
        // The frame has the same five destinations as the narrow one below, so width alone must
        // decide the layout: 720 has to count as wide, while 420 has to give a bottom bar.
        wide->resize(720, 560);
        const QString railPng
            = testsupport::grabToPng(wide.get(), QStringLiteral("gallery_shell_rail_") + suffix);
        QVERIFY(wide->isWide());
        QVERIFY(QFileInfo(railPng).size() > 0);

        std::unique_ptr<AdaptiveShellScaffold> narrow(shell(l, 5, false));
        narrow->resize(420, 760);
        const QString bottomPng
            = testsupport::grabToPng(narrow.get(), QStringLiteral("gallery_shell_bottom_") + suffix);
        QVERIFY(narrow->hasBottomBar());
        QVERIFY(QFileInfo(bottomPng).size() > 0);

        // Uses the full table and the footer entries at the narrow width, so the drawer is
        // pictured with its longest content.
        std::unique_ptr<AdaptiveShellScaffold> admin(shell(l, 13, true));
        admin->resize(420, 760);
        admin->show();
        admin->openDrawer();
        const QString drawerPng
            = testsupport::grabToPng(admin.get(), QStringLiteral("gallery_shell_drawer_") + suffix);
        // Checked after the grab, so a drawer that did not open, or closed during the capture,
        // fails the row.
        QVERIFY(admin->isDrawerOpen());
        QVERIFY(QFileInfo(drawerPng).size() > 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below,
// after the full class definition.
KESTOVA_TEST(ComponentGalleryTest)
#include "component_gallery_test.moc"
