/*
 * Builds the customer front page in two stages: build() creates the widgets once, and rebuild()
 * fills them from the catalogue, notification, content and sign-in providers on each pass. The
 * scrolling grid of featured products carries the announcement, campaigns and categories in its
 * header and the recent alerts in its footer, while PageStates decides whether that grid or a
 * loading or error state stands on the page. Headings and see-all buttons are registered with
 * their translation keys as they are made, so rebuild() can translate them in two loops. Loading
 * starts in firstFrame() and is repeated by _refresh(). Work that continues after a co_await first
 * checks a QPointer, because the screen can be gone by then.
 */
#include "uis/screens/customer/home_screen.h"

#include "providers/auth_provider.h"
#include "providers/catalog_provider.h"
#include "providers/cms_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/product_grid.h"
#include "uis/screens/shared/notification_destination.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/product_grid_skeleton.h"
#include "uis/widgets/common/skeleton_loader.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A box that paints a rounded fill and border in tones of the theme.
class TintedBox : public QWidget
{
public:
    // A border opacity of 0 leaves only the fill, and a radius of half the side turns a square box
    // into a circle, which is how the category tile uses it.
    TintedBox(Tone fill, Tone border, qreal borderOpacity, int radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , _fill(fill)
        , _border(border)
        , _borderOpacity(borderOpacity)
        , _radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Tones are turned into colours here at each paint and not stored as colours, so a repaint
        // after a theme change is enough to pick up the new look.
        painter.setPen(QPen(withOpacity(toneColor(_border), _borderOpacity), 1));
        painter.setBrush(toneColor(_fill));
        // A pen of width 1 is centred on the path, so the half-pixel inset keeps the whole border
        // inside the widget: a box 100 wide is outlined from 0.5 to 99.5, and its line covers
        // exactly the first and last pixel columns.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
    }

private:
    Tone _fill;
    Tone _border;
    qreal _borderOpacity;
    int _radius;
};

// One running campaign: its picture over the gold gradient, and a panel with the
// store's name, the title and the text.
class HomeCampaignCard : public QWidget
{
public:
    // The picture is created before the panel, so it lies under the panel in the stacking order
    // and the texts stay readable on top of it.
    HomeCampaignCard()
    {
        setObjectName(u"homeCampaign"_s);
        // The strip that holds these cards in HomeScreen::build() is fixed to the same height of
        // 168, so the two numbers have to change together.
        setFixedSize(300, 168);
        _image = new NetworkImage(this);
        _image->setFit(NetworkImage::Fit::cover);
        // The same 28 is used for the gradient in paintEvent(); with different radii the gradient
        // would show at the picture's corners.
        _image->setCornerRadius(28);
        // Empty widgets stand in while the picture loads and when it fails, so the gradient
        // painted by the card itself shows through in both cases.
        _image->setPlaceholder(new QWidget);
        _image->setFailureView(new QWidget);
        // The picture covers the whole card and is decoration only, so it must not take mouse
        // events that are meant for the card.
        _image->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
        _panel = new Panel(this);
        outer->addWidget(_panel);
        auto *column = new QVBoxLayout(_panel);
        column->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
        column->setSpacing(0);
        _merchant = text(u"homeCampaignMerchant"_s, TextRole::labelLarge, QFont::Bold, 1);
        _title = text(u"homeCampaignTitle"_s, TextRole::titleMedium, QFont::ExtraBold, 2);
        _body = text(u"homeCampaignBody"_s, TextRole::bodySmall, QFont::Normal, 2);
        column->addWidget(_merchant);
        // The stretch takes the free height, which keeps the store's name at the top and pushes
        // the title and text to the bottom.
        column->addStretch(1);
        column->addWidget(_title);
        column->addSpacing(appspacing::sm);
        column->addWidget(_body);
    }

    // Sets every visible part for both outcomes, with or without a picture or a text, so a card
    // that is given another campaign keeps nothing visible of the former one.
    void setCampaign(const MerchantAdCampaignSummary &campaign)
    {
        const bool pictured = !campaign.image.isEmpty();
        _image->setVisible(pictured);
        if (pictured)
            _image->setUrl(campaign.image);
        // Only a picture needs darkening behind the texts; on the plain gradient the panel paints
        // nothing.
        _panel->darkened = pictured;
        _merchant->setText(campaign.merchantName);
        _title->setText(campaign.title);
        _body->setText(campaign.body);
        _body->setVisible(!campaign.body.isEmpty());
        // The panel's flag is a plain field and triggers no repaint when it changes. Repainting
        // the card also repaints the panel lying over it.
        update();
    }

protected:
    // The picture is not in the card's layout, since it has to reach the edges while the layout
    // keeps a margin for the panel, so its geometry is set by hand.
    void resizeEvent(QResizeEvent *) override { _image->setGeometry(rect()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs from corner to corner, so the accent is at the top left and the second tone, chosen
        // by pickColor() between a lighter and a deeper one, at the bottom right.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, toneColor(Tone::accent));
        gradient.setColorAt(1, pickColor(toneColor(Tone::accentLight), toneColor(Tone::accentDeep)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), 28, 28);
    }

private:
    // The panel is always there because it is the parent and layout host of the texts; only its
    // dark fill is optional.
    struct Panel : QWidget
    {
        using QWidget::QWidget;
        bool darkened = false;
        void paintEvent(QPaintEvent *) override
        {
            if (!darkened)
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(toneColor(Tone::shadow), 0.26));
            painter.drawRoundedRect(QRectF(rect()), 24, 24);
        }
    };

    // Needs _panel to exist already, as the label is created as its child. The caller adds the
    // label to the column, because the order and the gaps there differ between the three.
    ElidedTextLabel *text(const QString &name, TextRole role, QFont::Weight weight, int lines)
    {
        auto *label = new ElidedTextLabel(_panel);
        label->setObjectName(name);
        label->setMaximumLines(lines);
        QFont font = AppTheme::textStyle(role).font;
        font.setWeight(weight);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        // Near-black on the dark look's gold, white on the light look's deeper gold.
        label->setTone(Tone::surface);
        return label;
    }

    NetworkImage *_image = nullptr;
    Panel *_panel = nullptr;
    ElidedTextLabel *_merchant = nullptr;
    ElidedTextLabel *_title = nullptr;
    ElidedTextLabel *_body = nullptr;
};

// One category of the strip: a grid icon in a warm circle and the name at the bottom.
class CategoryTile : public AppCard
{
public:
    // The size of 116 by 124 and the radius of 28 are repeated by the loading placeholders in
    // HomeScreen::build(), so the strip does not jump when the real tiles replace them.
    CategoryTile()
        : AppCard(nullptr, { .padding = QMargins(16, 16, 16, 16), .radius = 28 })
    {
        setObjectName(u"homeCategory"_s);
        setFixedSize(116, 124);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // A side of 42 with a radius of 21 gives a circle, and the border opacity of 0 hides the
        // outline.
        auto *circle = new TintedBox(Tone::warmTint, Tone::warmTint, 0, 21, content);
        circle->setFixedSize(42, 42);
        auto *circleRow = new QHBoxLayout(circle);
        circleRow->setContentsMargins(0, 0, 0, 0);
        circleRow->addWidget(new ToneIcon(u"grid_view"_s, Tone::accent, 22, circle), 0, Qt::AlignCenter);
        column->addWidget(circle, 0, Qt::AlignLeading);
        column->addStretch(1);
        _name = new ElidedTextLabel(content);
        _name->setObjectName(u"homeCategoryName"_s);
        _name->setMaximumLines(2);
        _name->setTone(Tone::text);
        _name->setFont(themedlabel::weighted(AppTheme::textStyle(TextRole::labelLarge).font, QFont::Bold));
        column->addWidget(_name);
        setContent(content);
    }

    // The name is resolved for the language passed in, so a language change reaches the tile only
    // when this is called again.
    void setCategory(const CategoryModel &category, const QString &language, std::function<void()> onTap)
    {
        const QString name = category.localizedName(language);
        _name->setText(name);
        // The tile as a whole is what the user taps, so it carries the name for screen readers
        // itself.
        setAccessibleName(name);
        setOnTap(std::move(onTap));
    }

private:
    ElidedTextLabel *_name = nullptr;
};

// A recent alert: a bell in a circle, the title and the text; unread alerts ring.
class AlertCard : public AppCard
{
public:
    // Creates the card in its read look; setAlert() must follow to give it texts, a state and a
    // tap action.
    AlertCard()
        : AppCard(nullptr, { .padding = QMargins(16, 16, 16, 16), .radius = 24 })
    {
        setObjectName(u"homeAlert"_s);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::md);
        _circle = new Circle(content);
        _circle->setFixedSize(40, 40);
        auto *circleRow = new QHBoxLayout(_circle);
        circleRow->setContentsMargins(0, 0, 0, 0);
        _bell = new ToneIcon(u"notifications"_s, Tone::accent, 18, _circle);
        circleRow->addWidget(_bell, 0, Qt::AlignCenter);
        row->addWidget(_circle, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(appspacing::sm);
        _title = themedlabel::create(TextRole::titleSmall, u"homeAlertTitle"_s, content, Tone::text);
        _title->setFont(themedlabel::weighted(_title->font(), QFont::Bold));
        _body = themedlabel::create(TextRole::bodySmall, u"homeAlertBody"_s, content, Tone::muted);
        texts->addWidget(_title);
        texts->addWidget(_body);
        // The stretch of 1 gives the texts all the width the circle leaves, so long ones have the
        // most room before they wrap.
        row->addLayout(texts, 1);
        setContent(content);
    }

    // Writes the read look as well as the unread one, because rebuild() uses the same cards again
    // for other alerts and for an alert that has been read since.
    void setAlert(const InAppNotificationModel &alert, const AppLocalizations &texts,
                  std::function<void()> onTap)
    {
        _title->setText(texts.notificationTitle(alert));
        _body->setText(texts.notificationBody(alert));
        setAccessibleName(_title->text());
        const bool unread = !alert.isRead;
        // A dynamic property mirrors the state, so it can be read from outside the card without
        // looking at the icon or the colours.
        setProperty("unread", unread);
        _bell->setName(unread ? u"notifications_active"_s : u"notifications"_s);
        _bell->setTone(unread ? Tone::accentStrong : Tone::accent);
        _circle->fill = unread ? Tone::successTint : Tone::warmTint;
        // The fill is a plain field, so the circle has to be told to repaint.
        _circle->update();
        setOnTap(std::move(onTap));
    }

private:
    struct Circle : QWidget
    {
        using QWidget::QWidget;
        Tone fill = Tone::warmTint;
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(toneColor(fill));
            painter.drawEllipse(QRectF(rect()));
        }
    };

    Circle *_circle = nullptr;
    ToneIcon *_bell = nullptr;
    QLabel *_title = nullptr;
    QLabel *_body = nullptr;
};

} // namespace

// Only the name is set here; the child widgets are made in build(), and their pointers are null
// until then.
HomeScreen::HomeScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"homeScreen"_s);
}

// Kept free of screen state, so the result depends on the alert and the role alone. The fallback
// has no argument, which makes _openNotification() open the list route by itself.
HomeScreen::Destination HomeScreen::alertDestination(const InAppNotificationModel &alert,
                                                     std::optional<AppRole> role)
{
    // An alert that leads nowhere, or to a workspace the user has not, opens the list.
    return notificationDestination(alert, role).value_or(Destination { routenames::notifications, {} });
}

void HomeScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"home"_s);
    // A retry reloads the catalogue only; the alerts are loaded by firstFrame() and _refresh().
    _states->setOnRetry([this] { detach(read<CatalogProvider>().loadHome()); });
    layout->addWidget(_states);

    _grid = productgrid::create(u"homeGrid"_s, QMargins(24, 24, 24, 24));
    // The task itself is returned and not detached, so the grid can follow the refresh until both
    // loads are done.
    _grid->setRefreshHandler([this] { return _refresh(); });
    _states->setContent(_grid);

    // Everything above the featured products scrolls with them as the grid's header, built
    // where it is shown (moved there whole, it would be styled once more).
    auto *header = new QWidget(_grid->viewport());
    // The order of the calls below is the order on the page. Sections that can be hidden are
    // separate widgets, so that rebuild() can switch them one by one.
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, appspacing::lg);
    column->setSpacing(0);
    column->addWidget(_buildAnnouncement(header));
    _campaigns = new CardStrip(header);
    _campaigns->setObjectName(u"homeCampaigns"_s);
    _campaigns->setFixedHeight(168);
    _campaigns->setSpacing(16);
    // The strips lie on the page itself, without a field's fill.
    _campaigns->setStyleSheet(u"QScrollArea { background: transparent; border: none; }"_s);
    column->addWidget(_campaigns);
    // The gap is a widget and not a layout spacing, because a spacing could not be hidden together
    // with the campaigns and would leave a hole above the categories.
    _campaignsGap = new QWidget(header);
    _campaignsGap->setFixedHeight(appspacing::xxl);
    column->addWidget(_campaignsGap);

    column->addWidget(_heading(header, u"discover_categories"_s, u"home_discover_categories_subtitle"_s,
                               _seeAll(u"homeCategoriesSeeAll"_s, [this] {
                                   openRouteOrUnavailable(navigator(), routenames::allCategories, {},
                                                          u"categories"_s);
                               })));
    column->addSpacing(appspacing::lg);
    // The placeholders and the strip occupy the same place in the column with the same height of
    // 124, and rebuild() shows exactly one of them.
    _categorySkeletons = new QWidget(header);
    _categorySkeletons->setObjectName(u"homeCategorySkeletons"_s);
    auto *skeletonRow = new QHBoxLayout(_categorySkeletons);
    skeletonRow->setContentsMargins(0, 0, 0, 0);
    skeletonRow->setSpacing(appspacing::md);
    for (int i = 0; i < 5; ++i)
        skeletonRow->addWidget(new SkeletonLoader(116, 124, 28, _categorySkeletons));
    // Keeps the five placeholders at the leading side; the free width goes after the last one.
    skeletonRow->addStretch(1);
    _categorySkeletons->setFixedHeight(124);
    column->addWidget(_categorySkeletons);
    _categories = new CardStrip(header);
    _categories->setObjectName(u"homeCategories"_s);
    _categories->setFixedHeight(124);
    _categories->setSpacing(appspacing::md);
    _categories->setStyleSheet(u"QScrollArea { background: transparent; border: none; }"_s);
    column->addWidget(_categories);
    column->addSpacing(appspacing::xxl);

    // Used when products are already on show during a load; the skeleton further down is for a
    // load with no products yet.
    _featuredSpinner = new ProgressSpinner(18, header);
    _featuredSpinner->setObjectName(u"homeFeaturedSpinner"_s);
    column->addWidget(
        _heading(header, u"featured_products"_s, u"home_featured_products_subtitle"_s, _featuredSpinner));
    _featuredSkeleton = new ProductGridSkeleton(6, header);
    _featuredSkeleton->setObjectName(u"homeFeaturedSkeleton"_s);
    _featuredSkeleton->setMinimumHeight(720);
    column->addSpacing(appspacing::lg);
    column->addWidget(_featuredSkeleton);
    _grid->setHeader(header);
    // The alerts follow the products.
    _grid->setFooter(_buildAlerts());
}

// Creates the labels without their text: they are entered in _keyed, and rebuild() writes the
// translation for each. A label made here therefore needs no code of its own to follow the
// language.
QWidget *HomeScreen::_heading(QWidget *parent, const QString &titleKey, const QString &subtitleKey,
                              QWidget *trailing)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(appspacing::xs);
    auto *title
        = themedlabel::create(TextRole::titleLarge, u"homeHeading"_s, box, Tone::text, QFont::ExtraBold);
    auto *subtitle = themedlabel::create(TextRole::bodySmall, u"homeHeadingSubtitle"_s, box, Tone::muted);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // The trailing element may be null, and then the texts have the whole row. Otherwise adding it
    // to the row makes it a child of the box, which is why _seeAll() can create its button without
    // a parent.
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    _keyed.append({ title, titleKey });
    _keyed.append({ subtitle, subtitleKey });
    return box;
}

// The button is returned without a parent and has to be placed in a layout by the caller. The
// screen is the connection's context, so the action is disconnected when the screen goes.
QPushButton *HomeScreen::_seeAll(const QString &name, std::function<void()> open)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"text"_s);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, std::move(open));
    _keyedButtons.append({ button, u"see_all"_s });
    return button;
}

QWidget *HomeScreen::_buildAnnouncement(QWidget *header)
{
    // The field points to the tinted box only while this method fills it; at the end it is set to
    // the surrounding block.
    _announcement = new TintedBox(Tone::warmTint, Tone::accent, 0.2, 16, header);
    _announcement->setObjectName(u"homeAnnouncement"_s);
    auto *announcementRow = new QHBoxLayout(_announcement);
    announcementRow->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg);
    announcementRow->setSpacing(appspacing::md);
    announcementRow->addWidget(new ToneIcon(u"campaign"_s, Tone::accent, 20, _announcement), 0, Qt::AlignTop);
    _announcementText
        = themedlabel::create(TextRole::bodyMedium, u"homeAnnouncementText"_s, _announcement, Tone::accent);
    _announcementText->setFont(themedlabel::weighted(_announcementText->font(), QFont::DemiBold));
    announcementRow->addWidget(_announcementText, 1);
    auto *announcementBlock = new QWidget(header);
    auto *announcementColumn = new QVBoxLayout(announcementBlock);
    // The space under the announcement belongs to the outer block and not to the header's column,
    // so that it disappears with the announcement.
    announcementColumn->setContentsMargins(0, 0, 0, appspacing::xl);
    announcementColumn->addWidget(_announcement);
    // rebuild() shows and hides through this field, so it must name the block with the gap and not
    // the box alone.
    _announcement = announcementBlock;
    return announcementBlock;
}

// Needs _grid, whose viewport becomes the parent. The section starts without cards; rebuild() adds
// them when there are alerts to show.
QWidget *HomeScreen::_buildAlerts()
{
    _alerts = new QWidget(_grid->viewport());
    _alerts->setObjectName(u"homeAlerts"_s);
    auto *alertColumn = new QVBoxLayout(_alerts);
    alertColumn->setContentsMargins(0, appspacing::xxl, 0, 0);
    alertColumn->setSpacing(0);
    alertColumn->addWidget(_heading(
        _alerts, u"recent_alerts"_s, u"home_recent_alerts_subtitle"_s, _seeAll(u"homeAlertsSeeAll"_s, [this] {
            openRouteOrUnavailable(navigator(), routenames::notifications, {}, u"notifications"_s);
        })));
    alertColumn->addSpacing(appspacing::lg);
    // Holds AlertCard widgets and nothing else. rebuild() relies on that when it casts each item,
    // so no spacer or other widget may be added to this layout.
    _alertCards = new QVBoxLayout;
    _alertCards->setSpacing(appspacing::md);
    alertColumn->addLayout(_alertCards);
    return _alerts;
}

// Runs again and again over the same widgets, so each part is set for both its shown and its
// hidden case. It must not create anything without first looking at what an earlier pass left.
void HomeScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const CatalogProvider &catalog = watch<CatalogProvider>();
    const NotificationsProvider &notifications = watch<NotificationsProvider>();
    const CmsProvider &cms = watch<CmsProvider>();
    const AuthProvider &auth = read<AuthProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();

    // Filtered before anything else because the count of visible campaigns, not of loaded ones,
    // decides whether the page has something to show and whether the strip stands.
    QList<MerchantAdCampaignSummary> campaigns;
    for (const MerchantAdCampaignSummary &campaign : catalog.activeAds())
        if (campaign.isPublicVisible())
            campaigns.append(campaign);
    const QList<ProductSummary> &featured = catalog.popularProducts();
    const bool busy = catalog.isLoading();

    // The page stands with its sections empty too; only a failed load with nothing to
    // show is not content. Once the catalogue is at hand a refresh asks for the alerts
    // alone, so their failure is the one a refresh over the page can meet.
    const bool nothing = featured.isEmpty() && campaigns.isEmpty();
    // A catalogue error comes first. Without one, a guest gets the empty catalogue error, that is
    // no failure, and a signed-in user gets the alerts' error if there is one.
    const std::optional<QString> &failure
        = catalog.homeError() || auth.isGuest() ? catalog.homeError() : notifications.loadError();
    // With no products, no campaigns and a catalogue error there is no data, and the page gives
    // way to the error. With the same empty lists but no error the page counts as having data, and
    // with four products it does so despite an error. When another state stands, the widgets below
    // are left as they were, and the next pass that reaches content sets them all.
    if (_states->follow({ .hasData = !nothing || !catalog.homeError(), .busy = busy, .error = failure })
        != PageStates::State::content)
        return;

    for (const auto &[label, key] : std::as_const(_keyed))
        label->setText(texts.t(key));
    for (const auto &[button, key] : std::as_const(_keyedButtons))
        button->setText(texts.t(key));

    const CmsSettings &settings = cms.settings();
    // A text of blanks alone counts as no announcement, although the text is shown untrimmed.
    const bool announce = settings.isAnnouncementEnabled && !settings.announcement.trimmed().isEmpty();
    _announcement->setVisible(announce);
    _announcementText->setText(settings.announcement);

    _campaigns->setVisible(!campaigns.isEmpty());
    _campaignsGap->setVisible(!campaigns.isEmpty());
    _campaigns->setRecords<HomeCampaignCard>(
        campaigns, [](HomeCampaignCard &card, const MerchantAdCampaignSummary &campaign) {
            card.setCampaign(campaign);
        });

    const QList<CategoryModel> &categories = catalog.categories();
    // Placeholders are for a first load only: a refresh with categories at hand keeps the real
    // tiles on show.
    const bool categoriesLoading = busy && categories.isEmpty();
    _categorySkeletons->setVisible(categoriesLoading);
    _categories->setVisible(!categoriesLoading);
    // The tap actions are stored in the cards, so they hold a guarded pointer and do nothing once
    // the screen is gone.
    QPointer<HomeScreen> self(this);
    _categories->setRecords<CategoryTile>(
        categories, [self, language](CategoryTile &tile, const CategoryModel &c) {
            tile.setCategory(c, language, [self] {
                if (self)
                    openRouteOrUnavailable(self->navigator(), routenames::allCategories, {}, u"categories"_s);
            });
        });

    // While loading with four products the spinner turns beside the heading and the products stay;
    // while loading with none the skeleton stands instead. When no load runs, both are hidden.
    _featuredSpinner->setVisible(busy && !featured.isEmpty());
    _featuredSkeleton->setVisible(busy && featured.isEmpty());
    productgrid::show(_grid, featured, language);

    const QList<InAppNotificationModel> &alerts = notifications.notifications();
    const bool showAlerts = !alerts.isEmpty() && !auth.isGuest();
    _alerts->setVisible(showAlerts);
    // With five alerts three cards are shown, with two alerts two, and for a guest none, even if
    // the provider still holds some.
    const int shown = showAlerts ? int(qMin<qsizetype>(3, alerts.size())) : 0;
    // Cards are added up to the highest number needed so far, at most three, and are kept for
    // later. After three alerts and then one, the second and third cards are hidden and not
    // deleted.
    while (_alertCards->count() < shown)
        _alertCards->addWidget(new AlertCard);
    for (int i = 0; i < _alertCards->count(); ++i) {
        auto *card = static_cast<AlertCard *>(_alertCards->itemAt(i)->widget());
        card->setVisible(i < shown);
        if (i < shown) {
            // Copied, because the tap action uses it later, when the provider's list may have
            // changed.
            const InAppNotificationModel alert = alerts.at(i);
            card->setAlert(alert, texts, [self, alert] {
                if (self)
                    self->detach(self->_openNotification(alert));
            });
        }
    }
}

// Both loads are started without waiting for each other, so a slow catalogue does not hold up the
// alerts. A guest has none to load.
void HomeScreen::firstFrame()
{
    detach(read<CatalogProvider>().loadHome());
    if (!read<AuthProvider>().isGuest())
        detach(read<NotificationsProvider>().load());
}

// Unlike firstFrame(), this runs the loads one after the other and ends after the last, so the
// caller can wait for the whole refresh.
QCoro::Task<> HomeScreen::_refresh()
{
    QPointer self(this);
    auto &catalog = read<CatalogProvider>();
    auto &notifications = read<NotificationsProvider>();
    co_await catalog.loadHome();
    // The screen may have been destroyed during the wait, and the read below would then go through
    // a dead object.
    if (!self)
        co_return;
    // Asked after the wait, so a sign-in or sign-out during the catalogue's load is taken into
    // account.
    if (!read<AuthProvider>().isGuest())
        co_await notifications.load();
}

// The alert is taken by value on purpose: a coroutine keeps its own copy across the co_await,
// while a reference could outlive what it points to.
QCoro::Task<> HomeScreen::_openNotification(InAppNotificationModel alert)
{
    QPointer self(this);
    // An alert that is already read skips the request and opens its destination at once.
    if (!alert.isRead) {
        // Named before the co_await: see "Coroutines and g++ 12" in app/README.md. A
        // refused marking is not told: the provider shows the alert unread again, and the
        // tap ends here.
        const QStringList ids { alert.id };
        const GuardedAction::Failure untold = GuardedAction::quietly();
        const bool marked
            = co_await GuardedAction::once(this, read<NotificationsProvider>().markRead(ids), untold);
        if (!marked)
            co_return;
    }
    // Marking the alert takes a request, and the user may have left the page before the answer;
    // then nothing may be opened.
    if (!self)
        co_return;
    // The role is read only now, so the destination fits the user who is signed in after the wait.
    // Without a user the role is empty.
    const std::optional<UserProfile> &user = read<AuthProvider>().user();
    const Destination destination
        = alertDestination(alert, user ? std::optional<AppRole>(user->role) : std::nullopt);
    // An invalid argument means that the route takes none, as with the fallback to the
    // notifications list.
    if (destination.argument.isValid())
        openRouteOrUnavailable(navigator(), destination.route, destination.argument.toString());
    else
        openRouteOrUnavailable(navigator(), destination.route);
}
