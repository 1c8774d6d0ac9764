#include "uis/screens/shared/workspace_profile_screen.h"

#include "classes/enums/app_role.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "utils/config/app_config.h"
#include "services/network/error_text.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/segmented_control.h"
#include "toolkit/server_text.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int avatarRadius = 30;
constexpr int iconBox = 40;
// Set on the texts this screen makes, so their alignment follows the layout.
constexpr const char *startAlignedProperty = "startAligned";

QLabel *textLabel(TextRole role, const QString &name, QWidget *parent, bool wrap = true)
{
    QLabel *label = ThemedLabel::create(role, name, parent);
    label->setWordWrap(wrap);
    label->setProperty(startAlignedProperty, true);
    // Clicks go through to the row or card that holds the text.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setIcon(QLabel *label, const QString &name, const QColor &color, int size, bool mirror = false)
{
    label->setPixmap(AppIcons::pixmap(name, color, size, label->devicePixelRatioF(), mirror));
}

QLabel *iconLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A row that acts as one button: an icon, a title over a subtitle, a chevron.
class TapRow : public QAbstractButton
{
public:
    explicit TapRow(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->totalHeightForWidth(width) : -1;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !isDown() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppPalette::current().text, isDown() ? 0.10 : 0.05));
        painter.drawRoundedRect(QRectF(rect()), AppRadius::chip, AppRadius::chip);
    }
};

// An on/off switch: a rounded track with a round thumb at the end edge while on.
class ToggleSwitch : public QAbstractButton
{
public:
    explicit ToggleSwitch(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { 52, 32 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppPalette &p = AppPalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(isChecked() ? Qt::NoPen : QPen(p.muted, 2));
        painter.setBrush(isChecked() ? p.gold : p.raised);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal diameter = isChecked() ? track.height() - 8 : track.height() - 14;
        const bool atRight = isChecked() == (layoutDirection() == Qt::LeftToRight);
        const qreal centreX
            = atRight ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? p.background : p.muted);
        painter.drawEllipse(QPointF(centreX, track.center().y()), diameter / 2, diameter / 2);
        if (hasFocus()) {
            painter.setPen(QPen(withOpacity(p.gold, 0.5), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                                    height() / 2.0);
        }
    }
};

// An icon with a mark at its top end corner (an unread dot, a count).
class BadgedIcon : public QWidget
{
public:
    BadgedIcon(QLabel *icon, QWidget *badge, QWidget *parent = nullptr)
        : QWidget(parent)
        , _icon(icon)
        , _badge(badge)
    {
        setFixedSize(iconBox + 12, iconBox);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _icon->setParent(this);
        _badge->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent *) override { _place(); }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
            _place();
        return QWidget::event(event);
    }

private:
    void _place()
    {
        const bool ltr = layoutDirection() == Qt::LeftToRight;
        _icon->setGeometry(ltr ? 0 : width() - iconBox, 0, iconBox, iconBox);
        const QSize badge = _badge->sizeHint().expandedTo(_badge->minimumSize());
        const int iconEnd = ltr ? iconBox : width() - iconBox;
        const int x = ltr ? qMin(iconEnd - badge.width() / 2, width() - badge.width())
                          : qMax(iconEnd - badge.width() / 2, 0);
        _badge->setGeometry(x, 2, badge.width(), badge.height());
    }

    QLabel *_icon;
    QWidget *_badge;
};

// A red dot: something is unread.
class Dot : public QWidget
{
public:
    explicit Dot(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(10, 10);
    }
    QSize sizeHint() const override { return { 10, 10 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::current().error);
        painter.drawEllipse(rect());
    }
};

QWidget *column(QWidget *parent, int spacing)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

} // namespace

WorkspaceProfileScreen::WorkspaceProfileScreen(QList<QWidget *> extraSections, QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"workspaceProfileScreen"_s);
    for (QWidget *section : extraSections) {
        if (!section)
            continue;
        section->setParent(this);
        _extraSections.append(section);
    }
}

void WorkspaceProfileScreen::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    _empty = new QWidget(this);
    _empty->setObjectName(u"workspaceProfileEmpty"_s);
    outer->addWidget(_empty, 1);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(u"workspaceProfileScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(_scroll, 1);

    auto *page = new QWidget;
    page->setObjectName(u"workspaceProfilePage"_s);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::xl);
    pageLayout->setSpacing(AppSpacing::lg);

    const auto heading = [this](const QString &name, QWidget *parent) {
        QLabel *label = textLabel(TextRole::titleMedium, name, parent);
        _headings.append(label);
        return label;
    };
    const auto muted = [this](TextRole role, const QString &name, QWidget *parent) {
        QLabel *label = textLabel(role, name, parent);
        _mutedTexts.append(label);
        return label;
    };
    const auto chevron = [this](QWidget *parent) {
        QLabel *label = iconLabel(u"chevron"_s, parent);
        label->setFixedSize(24, 24);
        _chevrons.append(label);
        return label;
    };
    const auto card = [this, pageLayout](QWidget *content, const QString &name, std::function<void()> onTap) {
        AppCard::Options options;
        options.onTap = std::move(onTap);
        auto *made = new AppCard(content, options);
        made->setObjectName(name);
        _cards.append(made);
        pageLayout->addWidget(made);
        return made;
    };

    // 1. The account.
    {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::lg);
        auto *avatarBox = new QWidget(content);
        avatarBox->setFixedSize(avatarRadius * 2, avatarRadius * 2);
        auto *avatarStack = new QVBoxLayout(avatarBox);
        avatarStack->setContentsMargins(0, 0, 0, 0);
        _avatar = new NetworkImage(avatarBox);
        _avatar->setObjectName(u"accountAvatar"_s);
        _avatar->setRound(true);
        avatarStack->addWidget(_avatar);
        _avatarPlaceholder = iconLabel(u"accountAvatarPlaceholder"_s, avatarBox);
        avatarStack->addWidget(_avatarPlaceholder);
        row->addWidget(avatarBox, 0, Qt::AlignVCenter);

        QWidget *texts = column(content, 2);
        _accountName = textLabel(TextRole::titleLarge, u"accountName"_s, texts);
        _accountPhone = muted(TextRole::bodyMedium, u"accountPhone"_s, texts);
        _accountEmail = muted(TextRole::bodyMedium, u"accountEmail"_s, texts);
        texts->layout()->addWidget(_accountName);
        texts->layout()->addWidget(_accountPhone);
        texts->layout()->addWidget(_accountEmail);
        row->addWidget(texts, 1, Qt::AlignVCenter);
        card(content, u"accountCard"_s, {});
    }

    // 2. The settings.
    {
        QWidget *content = column(nullptr, AppSpacing::sm);
        auto *layout = static_cast<QVBoxLayout *>(content->layout());

        auto *headerRow = new QHBoxLayout;
        headerRow->setSpacing(AppSpacing::sm);
        _accountHeading = heading(u"accountHeading"_s, content);
        headerRow->addWidget(_accountHeading, 1);
        _edit = new QPushButton(content);
        _edit->setObjectName(u"editProfileButton"_s);
        _edit->setProperty("buttonStyle", u"text"_s);
        _edit->setCursor(Qt::PointingHandCursor);
        connect(_edit, &QPushButton::clicked, this, [this] { _push(routenames::editProfile); });
        headerRow->addWidget(_edit, 0);
        layout->addLayout(headerRow);

        _settingsName = textLabel(TextRole::titleMedium, u"settingsName"_s, content);
        layout->addWidget(_settingsName);
        _settingsEmail = muted(TextRole::bodyMedium, u"settingsEmail"_s, content);
        layout->addWidget(_settingsEmail);
        layout->addSpacing(AppSpacing::xs);

        auto *passwordRow = new TapRow(content);
        passwordRow->setObjectName(u"changePasswordRow"_s);
        auto *passwordLayout = new QHBoxLayout(passwordRow);
        passwordLayout->setContentsMargins(AppSpacing::sm, AppSpacing::sm, AppSpacing::sm, AppSpacing::sm);
        passwordLayout->setSpacing(AppSpacing::md);
        _lockIcon = iconLabel(u"changePasswordIcon"_s, passwordRow);
        _lockIcon->setFixedSize(iconBox, iconBox);
        passwordLayout->addWidget(_lockIcon, 0, Qt::AlignVCenter);
        QWidget *passwordTexts = column(passwordRow, 2);
        passwordTexts->setAttribute(Qt::WA_TransparentForMouseEvents);
        _changePasswordTitle = textLabel(TextRole::titleSmall, u"changePasswordRowTitle"_s, passwordTexts);
        _changePasswordSubtitle = muted(TextRole::bodySmall, u"changePasswordRowSubtitle"_s, passwordTexts);
        passwordTexts->layout()->addWidget(_changePasswordTitle);
        passwordTexts->layout()->addWidget(_changePasswordSubtitle);
        passwordLayout->addWidget(passwordTexts, 1);
        passwordLayout->addWidget(chevron(passwordRow), 0, Qt::AlignVCenter);
        connect(passwordRow, &QAbstractButton::clicked, this, [this] { _push(routenames::changePassword); });
        _changePasswordRow = passwordRow;
        layout->addWidget(passwordRow);

        layout->addSpacing(AppSpacing::sm);
        _languageHeading = heading(u"languageHeading"_s, content);
        layout->addWidget(_languageHeading);
        _language = new SegmentedControl(content);
        _language->setObjectName(u"languageSelector"_s);
        // Each language is named in its own words, whatever the interface speaks.
        _language->setSegments({ { .value = u"ar"_s, .label = u"العربية"_s },
                                 { .value = u"ckb"_s, .label = u"کوردی"_s },
                                 { .value = u"en"_s, .label = u"English"_s } });
        connect(_language, &SegmentedControl::selectionChanged, this, [this] {
            if (const std::optional<QString> locale = _language->value())
                detach(_setLanguage(*locale));
        });
        layout->addWidget(_language);

        layout->addSpacing(AppSpacing::sm);
        _appearanceHeading = heading(u"appearanceHeading"_s, content);
        layout->addWidget(_appearanceHeading);
        auto *themeRow = new QHBoxLayout;
        themeRow->setSpacing(AppSpacing::md);
        _themeIcon = iconLabel(u"themeIcon"_s, content);
        _themeIcon->setFixedSize(iconBox, iconBox);
        themeRow->addWidget(_themeIcon);
        _themeText = textLabel(TextRole::bodyLarge, u"themeText"_s, content);
        themeRow->addWidget(_themeText, 1);
        _themeSwitch = new ToggleSwitch(content);
        _themeSwitch->setObjectName(u"themeSwitch"_s);
        // The switch only asks for the other theme; what it shows comes back from the provider.
        connect(_themeSwitch, &QAbstractButton::toggled, this, [this] { read<ThemeProvider>().toggle(); });
        themeRow->addWidget(_themeSwitch, 0, Qt::AlignVCenter);
        layout->addLayout(themeRow);
        card(content, u"settingsCard"_s, {});
    }

    // 3. The shell's own sections.
    for (const QPointer<QWidget> &section : std::as_const(_extraSections)) {
        if (section)
            pageLayout->addWidget(section);
    }

    // 4. Notifications, 5. messages.
    const auto linkCard = [&](const QString &name, QLabel *&icon, QWidget *badge, QLabel *&title,
                              QLabel *&subtitle, const QString &route) {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::md);
        icon = iconLabel(name + u"Icon"_s, nullptr);
        row->addWidget(new BadgedIcon(icon, badge, content), 0, Qt::AlignVCenter);
        QWidget *texts = column(content, 2);
        texts->setAttribute(Qt::WA_TransparentForMouseEvents);
        title = textLabel(TextRole::titleMedium, name + u"Title"_s, texts);
        subtitle = muted(TextRole::bodySmall, name + u"Subtitle"_s, texts);
        texts->layout()->addWidget(title);
        texts->layout()->addWidget(subtitle);
        row->addWidget(texts, 1);
        row->addWidget(chevron(content), 0, Qt::AlignVCenter);
        return card(content, name + u"Card"_s, [this, route] { _push(route); });
    };
    auto *dot = new Dot;
    dot->setObjectName(u"notificationsDot"_s);
    _notificationsDot = dot;
    _notificationsCard = linkCard(u"notifications"_s, _bellIcon, dot, _notificationsTitle,
                                  _notificationsSubtitle, routenames::notifications);
    _messagesBadge = new QLabel;
    _messagesBadge->setObjectName(u"messagesBadge"_s);
    _messagesBadge->setAlignment(Qt::AlignCenter);
    // "99+" reads the same in every language.
    _messagesBadge->setLayoutDirection(Qt::LeftToRight);
    _messagesBadge->setMinimumSize(20, 20);
    QFont badgeFont = AppTheme::textStyle(TextRole::labelSmall).font;
    badgeFont.setBold(true);
    _messagesBadge->setFont(badgeFont);
    _messagesCard = linkCard(u"messages"_s, _chatIcon, _messagesBadge, _messagesTitle, _messagesSubtitle,
                             routenames::chat);

    // 6. Into the marketplace, 7. sign-out.
    _browse = new PrimaryButton(
        {}, [this] { read<AuthProvider>().openCustomerMarketplace(); }, page);
    _browse->setObjectName(u"browseMarketplaceButton"_s);
    pageLayout->addWidget(_browse);
    // Icon and text are laid out by us: the style's own placement of a button's icon
    // and text breaks in right-to-left layouts.
    _logout = new QPushButton(page);
    _logout->setObjectName(u"logoutButton"_s);
    _logout->setProperty("buttonStyle", u"outlined"_s);
    _logout->setCursor(Qt::PointingHandCursor);
    _logout->setMinimumHeight(48);
    {
        auto *row = new QHBoxLayout(_logout);
        row->setContentsMargins(AppSpacing::lg, 0, AppSpacing::lg, 0);
        row->setSpacing(AppSpacing::sm);
        row->addStretch(1);
        _logoutIcon = iconLabel(u"logoutIcon"_s, _logout);
        _logoutIcon->setFixedSize(20, 20);
        row->addWidget(_logoutIcon);
        _logoutText = textLabel(TextRole::labelLarge, u"logoutText"_s, _logout, false);
        row->addWidget(_logoutText);
        row->addStretch(1);
    }
    connect(_logout, &QPushButton::clicked, this, [this] { detach(_handleLogout()); });
    pageLayout->addWidget(_logout);
    pageLayout->addStretch(1);

    _scroll->setWidget(page);
}

void WorkspaceProfileScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const NotificationsProvider &notifications = watch<NotificationsProvider>();
    const LocaleProvider &locale = watch<LocaleProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();

    const bool signedIn = auth.user().has_value();
    _empty->setVisible(!signedIn);
    _scroll->setVisible(signedIn);
    if (!signedIn)
        return;

    const UserProfile &user = *auth.user();
    const AppLocalizations l10n = AppLocalizations::of(this);
    const AppPalette &palette = AppPalette::current();
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    for (AppCard *card : std::as_const(_cards)) {
        card->setBackground(pickColor(QColor(0x161614), QColor(Qt::white)));
        card->setBorderColor(pickColor(QColor(0x2A2418), QColor(0xCBD5E1)));
    }
    for (QLabel *label : std::as_const(_headings))
        ThemedLabel::setColor(label, palette.text);
    for (QLabel *label : std::as_const(_mutedTexts))
        ThemedLabel::setColor(label, palette.muted);
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->property(startAlignedProperty).toBool() && label != _logoutText)
            ThemedLabel::alignToStart(label, layoutDirection());
    }
    for (QLabel *label : std::as_const(_chevrons))
        setIcon(label, u"chevron_right"_s, palette.muted, 24, rtl);

    // The account.
    const QString displayName = user.fullName.trimmed().isEmpty() ? user.phoneNumber : user.fullName;
    const QString avatar = AppConfig::resolveMediaUrl(user.avatar);
    _avatar->setVisible(!avatar.isEmpty());
    _avatarPlaceholder->setVisible(avatar.isEmpty());
    if (!avatar.isEmpty())
        _avatar->setUrl(avatar);
    _avatarPlaceholder->setStyleSheet(u"background: %1; border-radius: %2px;"_s.arg(
        withOpacity(palette.gold, 0.16).name(QColor::HexArgb), QString::number(avatarRadius)));
    setIcon(_avatarPlaceholder, u"person"_s, palette.gold, 32);
    servertext::setLine(_accountName, displayName);
    ThemedLabel::setColor(_accountName, palette.text);
    servertext::setLine(_accountPhone, user.phoneNumber);
    _accountPhone->setVisible(!user.phoneNumber.isEmpty());
    servertext::setLine(_accountEmail, user.email);
    _accountEmail->setVisible(!user.email.isEmpty());

    // The settings.
    _accountHeading->setText(l10n.t(u"account"_s));
    _edit->setText(l10n.t(u"edit"_s));
    _edit->setIcon(AppIcons::icon(u"edit"_s, palette.gold));
    servertext::setLine(_settingsName, displayName);
    ThemedLabel::setColor(_settingsName, palette.text);
    servertext::setLine(_settingsEmail, user.email.isEmpty() ? l10n.t(u"no_email_added_yet"_s) : user.email);
    setIcon(_lockIcon, u"lock_outline"_s, palette.gold, 24);
    _changePasswordTitle->setText(l10n.t(u"change_password"_s));
    ThemedLabel::setColor(_changePasswordTitle, palette.text);
    _changePasswordSubtitle->setText(l10n.t(u"change_password_subtitle"_s));
    _languageHeading->setText(l10n.t(u"language"_s));
    _language->setValue(locale.locale());
    _appearanceHeading->setText(l10n.t(u"appearance"_s));
    const bool dark = theme.isDark();
    setIcon(_themeIcon, dark ? u"dark_mode"_s : u"light_mode"_s, palette.gold, 24);
    _themeText->setText(l10n.t(dark ? u"dark_mode"_s : u"light_mode"_s));
    ThemedLabel::setColor(_themeText, palette.text);
    {
        const QSignalBlocker quiet(_themeSwitch);
        _themeSwitch->setChecked(dark);
    }
    _themeSwitch->update();

    // Notifications and messages.
    const qsizetype unreadNotifications = notifications.unread().size();
    setIcon(_bellIcon, u"notifications_none"_s, palette.gold, 28);
    _notificationsDot->setVisible(unreadNotifications > 0);
    _notificationsTitle->setText(l10n.t(u"notifications"_s));
    ThemedLabel::setColor(_notificationsTitle, palette.text);
    _notificationsSubtitle->setText(unreadNotifications > 0 ? QString::number(unreadNotifications) + u' '
                                            + l10n.t(u"unread_count"_s)
                                                            : l10n.t(u"all_caught_up"_s));

    const qint64 unreadMessages = chat.unreadMessagesCount();
    setIcon(_chatIcon, u"chat_bubble_outline"_s, palette.gold, 28);
    _messagesBadge->setVisible(unreadMessages > 0);
    _messagesBadge->setText(unreadMessages >= 100 ? u"99+"_s : QString::number(unreadMessages));
    _messagesBadge->setStyleSheet(
        u"background: %1; color: white; border-radius: 10px; padding: 0 5px;"_s.arg(palette.error.name()));
    // The icon places its badge again for the new text's width.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(_messagesBadge->parentWidget(), &relayout);
    _messagesTitle->setText(l10n.t(u"messages"_s));
    ThemedLabel::setColor(_messagesTitle, palette.text);
    _messagesSubtitle->setText(l10n.t(u"chat_inbox_subtitle"_s));

    // Into the marketplace and out.
    _browse->setLabel(l10n.t(u"browse_marketplace"_s));
    _browse->setVisible(user.role != AppRole::customer && !auth.isBrowsingCustomerMarketplace());
    _logoutText->setText(l10n.t(u"logout"_s));
    ThemedLabel::setColor(_logoutText, palette.error);
    setIcon(_logoutIcon, u"logout"_s, palette.error, 20, rtl);
    _logout->setStyleSheet(u"QPushButton { color: %1; border-color: %1; }"_s.arg(palette.error.name()));
}

void WorkspaceProfileScreen::firstFrame()
{
    const AuthProvider &auth = read<AuthProvider>();
    if (!auth.user())
        return;
    // The messages entry shows a current unread count; the notifications count is
    // whatever the notifications provider has.
    detach(read<ChatProvider>().loadRooms(auth.user()->role == AppRole::admin));
}

void WorkspaceProfileScreen::_push(const QString &route)
{
    navigator().pushNamed(route);
}

QCoro::Task<> WorkspaceProfileScreen::_setLanguage(QString locale)
{
    QPointer self(this);
    AuthProvider &auth = read<AuthProvider>();
    LocaleProvider &locales = read<LocaleProvider>();
    if (!auth.user())
        co_return;
    // The profile keeps the name and email it has now, whatever arrives meanwhile.
    const QString fullName = auth.user()->fullName;
    const QString email = auth.user()->email;
    try {
        co_await locales.setLocale(locale);
        if (!self)
            co_return;
        co_await auth.updateProfile(email, fullName, locale);
    } catch (const std::exception &error) {
        // The interface keeps the new language when only the profile update failed.
        if (self)
            showMessage(errorText(error), { .error = true });
    }
}

QCoro::Task<> WorkspaceProfileScreen::_handleLogout()
{
    QPointer self(this);
    const AppLocalizations l10n = AppLocalizations::of(this);
    // Built before the co_await: g++ 12 destroys the temporaries of an initialiser list
    // inside a co_await expression twice.
    Dialog::ConfirmOptions question;
    question.title = l10n.t(u"logout"_s);
    question.message = l10n.t(u"logout_confirm_message"_s);
    question.yesText = l10n.t(u"logout"_s);
    question.noText = l10n.t(u"cancel"_s);
    question.destructive = true;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    if (!self || answer != Confirmation::yes)
        co_return;
    try {
        co_await read<AuthProvider>().logout();
    } catch (const std::exception &) {
        // The session is cleared on this device whatever the server answered; the root
        // router has already replaced the workspace.
    }
}
