/*
 * Builds the widgets that account screens share and runs their two longer actions, changing the
 * language and signing out. The builders return plain pointers that belong to Qt parents; a piece
 * made without a parent gets one when the caller places it. The two actions are coroutines during
 * which the page may close, so each holds the screen in a QPointer and tests it after its first
 * wait, before going on.
 */
#include "uis/widgets/account/account_pieces.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "services/network/error_text.h"
#include "toolkit/dialog.h"
#include "toolkit/guarded_action.h"
#include "toolkit/screen.h"
#include "toolkit/segmented_control.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/status_circle.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QLabel *accountLabel(TextRole role, const QString &name, QWidget *parent, Tone tone, bool wrap)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(wrap);
    label->setProperty(startAlignedProperty, true);
    // Clicks go through to the row or card that holds the text.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Margins are zero so that the column lines up with its surroundings; rows are added through the
// widget's layout().
QWidget *accountColumn(QWidget *parent, int spacing)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

// The screen must not have a layout yet, as a widget takes only one. The empty view and the scroll
// area have the same stretch, so they share the height if both are visible; hiding one gives the
// other the whole screen.
AccountPage accountPage(QWidget *screen, const QString &prefix)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    AccountPage made;
    made.empty = new QWidget(screen);
    made.empty->setObjectName(prefix + u"Empty"_s);
    outer->addWidget(made.empty, 1);

    made.scroll = new QScrollArea(screen);
    made.scroll->setObjectName(prefix + u"Scroll"_s);
    made.scroll->setWidgetResizable(true);
    made.scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(made.scroll, 1);

    // Returned without a parent and not yet inside the scroll area. QScrollArea::setWidget takes
    // ownership of it; until then nothing here frees it.
    made.page = new QWidget;
    made.page->setObjectName(prefix + u"Page"_s);
    made.layout = new QVBoxLayout(made.page);
    made.layout->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl);
    made.layout->setSpacing(appspacing::lg);
    return made;
}

// The card is created without a parent and gets one from addWidget, so the page layout should
// already be installed on a widget, as the one from accountPage is.
AppCard *accountCard(QVBoxLayout *page, QWidget *content, const QString &name, std::function<void()> onTap)
{
    AppCard::Options options;
    options.onTap = std::move(onTap);
    auto *made = new AppCard(content, options);
    made->setObjectName(name);
    page->addWidget(made);
    return made;
}

// Both title and subtitle are written unconditionally and must not be null; chevron may be null
// when the caller has no use for the arrow. The icon is reparented to the content, which itself
// has no parent until it is placed, for example by accountCard.
QWidget *linkCardContent(const QString &name, QWidget *icon, QLabel **title, QLabel **subtitle,
                         ToneIcon **chevron)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    icon->setParent(content);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    QWidget *texts = accountColumn(content, 2);
    // The labels already let clicks through, but the 2 pixel gap between them and the space around
    // them belong to this column, so it must do the same.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    *title = accountLabel(TextRole::titleMedium, name + u"Title"_s, texts, Tone::text);
    *subtitle = accountLabel(TextRole::bodySmall, name + u"Subtitle"_s, texts, Tone::muted);
    texts->layout()->addWidget(*title);
    texts->layout()->addWidget(*subtitle);
    row->addWidget(texts, 1);
    auto *arrow = new ToneIcon(u"chevron_right"_s, Tone::muted, 24, content);
    arrow->setMirrored(true);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    if (chevron)
        *chevron = arrow;
    return content;
}

StatusCircle *personPlaceholder(int diameter, int iconSize, QWidget *parent)
{
    // Both ends have the same tone and opacity, which makes one flat tint instead of a gradient.
    // The person icon gets its colour from the look in force at this call.
    return new StatusCircle(diameter,
                            { .from = Tone::accent,
                              .fromOpacity = 0.16,
                              .to = Tone::accent,
                              .toOpacity = 0.16,
                              .icon = Tone::accent },
                            appicons::icon(u"person"_s, toneColor(Tone::accent)), iconSize, parent);
}

QPushButton *signOutButton(QWidget *parent, const QString &name, const QString &textName, QLabel **text,
                           const QString &iconName)
{
    // The button's own text and icon stay empty; a child icon and label in a layout stand in for
    // them, so a caller changes the wording through the label returned in text, which must not be
    // null.
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"dangerOutlined"_s);
    button->setCursor(Qt::PointingHandCursor);
    // QPushButton's size hint counts its own text and icon, not the child layout, so the height is
    // set explicitly.
    button->setMinimumHeight(48);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(appspacing::lg, 0, appspacing::lg, 0);
    row->setSpacing(appspacing::sm);
    // This stretch and the equal one at the end keep icon and label centred as a pair.
    row->addStretch(1);
    auto *icon = new ToneIcon(u"logout"_s, Tone::danger, 20, button);
    if (!iconName.isEmpty())
        icon->setObjectName(iconName);
    icon->setMirrored(true);
    row->addWidget(icon);
    QLabel *label = themedlabel::create(TextRole::labelLarge, textName, button, Tone::danger);
    label->setWordWrap(false);
    label->setProperty(startAlignedProperty, true);
    // Clicks go through to the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    *text = label;
    return button;
}

SegmentedControl *languageSelector(QWidget *parent, const QString &name)
{
    auto *selector = new SegmentedControl(parent);
    selector->setObjectName(name);
    // The values are locale codes. Each label is written in its own language and not translated,
    // so that readers find theirs whatever language is in force.
    selector->setSegments({ { .value = u"ar"_s, .label = u"العربية"_s },
                            { .value = u"ckb"_s, .label = u"کوردی"_s },
                            { .value = u"en"_s, .label = u"English"_s } });
    return selector;
}

namespace {

// Speaks the language at once, then stores it with the account unless the page has
// closed meanwhile.
QCoro::Task<> applyAccountLanguage(QPointer<Screen> self, AuthProvider *auth, LocaleProvider *locales,
                                   QString email, QString fullName, QString locale)
{
    // The strings are parameters by value because references could dangle by the time the
    // coroutine resumes. The two providers are plain pointers and must outlive both waits.
    co_await locales->setLocale(locale);
    if (!self)
        co_return;
    // Email and name go along as they were when the switch began; only the locale is new.
    co_await auth->updateProfile(email, fullName, locale);
}

} // namespace

QCoro::Task<> switchAccountLanguage(Screen *screen, QString locale)
{
    AuthProvider &auth = screen->read<AuthProvider>();
    LocaleProvider &locales = screen->read<LocaleProvider>();
    // Without a signed-in user nothing happens at all: the interface language stays as it is too.
    if (!auth.user())
        co_return;
    // A QCoro task starts running when it is created, so setLocale has already been called when
    // GuardedAction receives the task.
    QCoro::Task<> switching = applyAccountLanguage(QPointer<Screen>(screen), &auth, &locales,
                                                   auth.user()->email, auth.user()->fullName, locale);
    co_await GuardedAction::once(screen, std::move(switching));
}

QCoro::Task<> confirmSignOut(Screen *screen)
{
    // Taken before the first wait, since the screen may be deleted while the question is open.
    QPointer<Screen> self(screen);
    const AppLocalizations texts = AppLocalizations::of(screen);
    Dialog::ConfirmOptions question;
    question.title = texts.t(u"logout"_s);
    question.message = texts.t(u"logout_confirm_message"_s);
    question.yesText = texts.t(u"logout"_s);
    question.noText = texts.t(u"cancel"_s);
    question.destructive = true;
    const Confirmation answer = co_await Dialog::confirm(screen, std::move(question));
    // A closed page and any answer other than yes both end here, with the user still signed in.
    if (!self || answer != Confirmation::yes)
        co_return;
    try {
        // Nothing touches the screen after this wait, so self needs no second test.
        co_await self->read<AuthProvider>().logout();
    } catch (const std::exception &) {
        // Not through GuardedAction: signed out on this device whatever the server
        // answered, so a refusal is not told.
    }
}
