/*
 * Draws the sign-in page and runs its three ways onward: signing in, entering as a guest and
 * opening the privacy policy. build() puts the form together through the _build helpers, whose
 * widgets all land in one scrolling column; rebuild() then sets texts, colours and the busy state
 * taken from AuthProvider. _login() checks the entries, normalises the phone number, hands them to
 * AuthProvider and, on success, returns to the navigator's first page. Both coroutines hold a
 * QPointer to the screen, since it can disappear while they wait. Several small widgets at the top
 * paint themselves from the theme's tones.
 */
#include "uis/screens/auth/welcome_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "services/platform/url_launcher.h"
#include "toolkit/app_bar.h"
#include "toolkit/keyboard_focus.h"
#include "toolkit/navigator.h"
#include "toolkit/server_text.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/auth/auth_screen_style.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/server_field_errors.h"
#include "utils/config/app_config.h"
#include "utils/constants/field_limits.h"
#include "utils/helpers/phone_number.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The page behind the form: from the selected tint at the top to the page colour.
class GradientBackground : public QWidget
{
public:
    explicit GradientBackground(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Spans the present height, so it is made anew in each paint and stretches with the
        // window.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, toneColor(Tone::warmTint));
        gradient.setColorAt(1, toneColor(Tone::page));
        QPainter(this).fillRect(rect(), gradient);
    }
};

// A gold rounded tile with a soft gold shadow below it.
class GoldTile : public QWidget
{
public:
    explicit GoldTile(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(84, 84);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(0, 14);
        shadow->setBlurRadius(24);
        // The widget takes ownership of the effect; _shadow only refers to it.
        setGraphicsEffect(shadow);
        _shadow = shadow;
    }

    void restyle()
    {
        // The effect stores its colour, while paintEvent() looks the tone up on each paint, so a
        // change of look has to be passed on to the shadow explicitly.
        _shadow->setColor(withOpacity(toneColor(Tone::accent), 0.18));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::accent));
        painter.drawRoundedRect(rect(), 28, 28);
    }

private:
    QGraphicsDropShadowEffect *_shadow = nullptr;
};

// A compact check box: a gold square with a check mark when ticked, a muted outline
// when not.
class TermsCheckBox : public QAbstractButton
{
public:
    explicit TermsCheckBox(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An inset of 3 leaves an 18 by 18 box in the 24 by 24 widget; the rim around it still
        // takes clicks.
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(toneColor(Tone::accent));
            painter.drawRoundedRect(box, 3, 3);
            // The pixmap is asked for at the box's 18 logical pixels and the screen's pixel ratio,
            // so that the mark stays sharp on dense displays.
            painter.drawPixmap(
                box.toRect(),
                appicons::pixmap(u"check"_s, toneColor(Tone::page), int(box.width()), devicePixelRatioF()));
        } else {
            painter.setPen(QPen(hasFocus() ? toneColor(Tone::accent) : toneColor(Tone::muted), 2));
            painter.setBrush(Qt::NoBrush);
            // Drawn 1 further in because half of the 2-wide pen falls outside the path: a path of
            // 16 gives an outline that fills the same 18 as the ticked box.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        }
    }
};

// The terms sentence: a link that opens the policy, reached with Tab and read out by
// its text.
class TermsLink : public TapWidget
{
public:
    // The focus ring is drawn inside the widget's edge: the text keeps clear of it.
    static constexpr QMargins ringClearance { 6, keyboardfocus::ringDepth + 1, 6,
                                              keyboardfocus::ringDepth + 1 };

    TermsLink(QLabel *text, QWidget *parent = nullptr)
        : TapWidget(parent)
    {
        setAccessibleRole(QAccessible::Link);
        setVeilRadius(6);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(ringClearance);
        text->setParent(this);
        // Mouse events over the text go to the link itself, so the whole area acts as one button.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(text);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The sentence wraps, so its height depends on the width it gets; layouts ask for
    // heightForWidth() because this returns true.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

// The note on operational accounts: a tinted box with a faint gold frame.
class NoteBox : public QWidget
{
public:
    explicit NoteBox(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(toneColor(Tone::accent), 0.16), 1));
        painter.setBrush(toneColor(Tone::warmTint));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

// A push button whose content is laid out by its own layout (an icon beside a text
// that stays centred in either direction); it is as large as that layout asks.
class LaidOutButton : public QPushButton
{
public:
    explicit LaidOutButton(QWidget *parent = nullptr)
        : QPushButton(parent)
    { }

    // QPushButton works out its size from its own text and icon, which are empty here, and ignores
    // a layout put on it. Without these two overrides the button would not grow with its content.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
};

} // namespace

WelcomeScreen::WelcomeScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"welcomeScreen"_s);
}

// Takes the host and port from the API's address and nothing else: the scheme and the path are
// fixed. An https API on port 8443 gives the page on that host and port; a plain http one, or one
// without a host, gives the fallback host without a port.
QUrl WelcomeScreen::privacyPolicyUrl(const QUrl &apiBaseUrl)
{
    QUrl url;
    url.setScheme(u"https"_s);
    const bool secureApi = apiBaseUrl.isValid()
        && apiBaseUrl.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 && !apiBaseUrl.host().isEmpty();
    url.setHost(secureApi ? apiBaseUrl.host() : QString::fromLatin1(fallbackPrivacyPolicyHost));
    if (secureApi && apiBaseUrl.port() != -1)
        url.setPort(apiBaseUrl.port());
    url.setPath(u"/privacy.html"_s);
    return url;
}

void WelcomeScreen::build()
{
    QVBoxLayout *page = authstyle::pageColumn(this);

    AppBar *appBar = authstyle::logoAppBar(this);
    page->addWidget(appBar);

    _background = new GradientBackground(this);
    _background->setObjectName(u"welcomeBackground"_s);
    auto *backgroundLayout = new QVBoxLayout(_background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = nullptr;
    // The scroll area sits inside the gradient, not around it, so the form moves while the
    // background stays still.
    QScrollArea *scroll = authstyle::centredScrollColumn(520, QMargins(24, 24, 24, 24), column, _background);
    scroll->setObjectName(u"welcomeScroll"_s);
    backgroundLayout->addWidget(scroll);
    page->addWidget(_background, 1);
    // The widget inside the scroll area; the form's widgets are created as its children so that
    // they scroll with it.
    QWidget *holder = column->parentWidget();

    // The order of these calls is the order on the page, as each one appends to the column.
    _buildIntro(column, holder);
    _buildFields(column, holder);
    _buildTerms(column, holder);
    _loginButton = new PrimaryButton(
        {}, [this] { detach(_login()); }, holder);
    _loginButton->setObjectName(u"welcomeLogin"_s);
    column->addWidget(_loginButton);
    column->addSpacing(12);

    column->addWidget(_buildGuest(holder));
    column->addSpacing(16);
    column->addWidget(_buildNote(holder));
    column->addSpacing(16 + 24);
}

void WelcomeScreen::_buildIntro(QVBoxLayout *column, QWidget *holder)
{
    column->addSpacing(24);
    auto *tile = new GoldTile(holder);
    tile->setObjectName(u"welcomeTile"_s);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    _tileIcon = authstyle::iconLabel(u"welcomeTileIcon"_s, tile);
    tileLayout->addWidget(_tileIcon, 0, Qt::AlignCenter);
    // Kept under a base type, because GoldTile is known only in this source file; rebuild() casts
    // it back.
    _tile = tile;
    column->addWidget(tile, 0, Qt::AlignLeading);
    column->addSpacing(32);

    _title = authstyle::textLabel(u"welcomeTitle"_s, TextRole::headlineMedium,
                                  Qt::AlignLeading | Qt::AlignTop, holder, QFont::ExtraBold);
    column->addWidget(_title);
    column->addSpacing(16);
    _body = authstyle::textLabel(u"welcomeBody"_s, TextRole::bodyLarge, Qt::AlignLeading | Qt::AlignTop,
                                 holder);
    column->addWidget(_body);
    _keptSession = authstyle::textLabel(u"welcomeKeptSession"_s, TextRole::bodyMedium,
                                        Qt::AlignLeading | Qt::AlignTop, holder, QFont::DemiBold);
    // Stays hidden until rebuild() finds a kept session. The spacings on both sides remain, so
    // body and first field are then 16 + 16 = 32 apart.
    _keptSession->hide();
    column->addSpacing(16);
    column->addWidget(_keptSession);
    column->addSpacing(16);
}

void WelcomeScreen::_buildFields(QVBoxLayout *column, QWidget *holder)
{
    // Labelled from the start: the field decides from its label whether the hint shows.
    const AppLocalizations texts = AppLocalizations::of(this);
    _fullName = new AppTextField({ .label = texts.t(u"full_name"_s) }, holder);
    _fullName->setObjectName(u"welcomeFullName"_s);
    // Input stops at the limit, so _login() checks only the minimum length.
    _fullName->lineEdit()->setMaxLength(fieldlimits::fullNameLength);
    _fullName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(_fullName);
    column->addSpacing(16);

    _phone = new AppTextField({ .label = texts.t(u"phone_number"_s),
                                .hint = u"...9647+"_s,
                                .keyboardType = AppTextField::KeyboardType::phone },
                              holder);
    _phone->setObjectName(u"welcomePhone"_s);
    _phone->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(_phone);
    column->addSpacing(16);

    _password = new PasswordField({ .label = texts.t(u"password"_s) }, holder);
    _password->setObjectName(u"welcomePassword"_s);
    _password->toggleButton()->setObjectName(u"welcomePasswordToggle"_s);
    _password->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(_password);
}

void WelcomeScreen::_buildTerms(QVBoxLayout *column, QWidget *holder)
{
    // The link's own clearance for its focus ring makes up the rest of the gaps around it,
    // so that the sentence stays where it would be without it.
    const QMargins clearance = TermsLink::ringClearance;
    column->addSpacing(16 - clearance.top());
    auto *termsRow = new QHBoxLayout;
    termsRow->setContentsMargins(0, 0, 0, 0);
    // The clearance on the left is 6, so the row adds 12 - 6 = 6 and box and text end up 12 apart.
    termsRow->setSpacing(12 - clearance.left());
    _terms = new TermsCheckBox(holder);
    _terms->setObjectName(u"welcomeTerms"_s);
    auto *box = new QVBoxLayout;
    // The box gets the same clearance above as the text, which keeps it level with the first line.
    box->setContentsMargins(0, clearance.top(), 0, clearance.bottom());
    box->addWidget(_terms);
    box->addStretch(1);
    termsRow->addLayout(box);
    _termsText = new servertext::CappedLabel;
    _termsText->setObjectName(u"welcomeTermsLabel"_s);
    _termsText->setWordWrap(true);
    // rebuild() writes HTML into this label; in plain text mode the tags would show.
    _termsText->setTextFormat(Qt::RichText);
    _termsText->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    {
        QFont font;
        font.setPixelSize(AppTheme::textStyle(TextRole::bodyMedium).font.pixelSize());
        _termsText->setFont(font);
    }
    _termsLink = new TermsLink(_termsText, holder);
    _termsLink->setObjectName(u"welcomeTermsText"_s);
    connect(_termsLink, &QAbstractButton::clicked, this, [this] { detach(_openPrivacyPolicy()); });
    termsRow->addWidget(_termsLink, 1);
    column->addLayout(termsRow);
    column->addSpacing(16 - clearance.bottom());
}

QPushButton *WelcomeScreen::_buildGuest(QWidget *holder)
{
    _guest = new LaidOutButton(holder);
    _guest->setObjectName(u"welcomeGuest"_s);
    _guest->setProperty("buttonStyle", u"outlined"_s);
    _guest->setCursor(Qt::PointingHandCursor);
    // The inner layout gives the height; the theme gives the gold outline.
    _guest->setStyleSheet(u"QPushButton { border-radius: 12px; padding: 0px; }"_s);
    connect(_guest, &QPushButton::clicked, this, [this] { read<AuthProvider>().enterGuestMode(); });
    // Icon and text laid out by the layout, so they stay together and centred in
    // either direction.
    auto *content = new QHBoxLayout(_guest);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(8);
    content->addStretch(1);
    _guestIcon = authstyle::iconLabel(u"welcomeGuestIcon"_s, _guest);
    _guestIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(_guestIcon);
    _guestText = authstyle::textLabel(u"welcomeGuestText"_s, TextRole::titleMedium, Qt::AlignCenter, _guest,
                                      QFont::DemiBold);
    // textLabel() makes wrapping labels; here the caption has to stay on one line beside its icon.
    _guestText->setWordWrap(false);
    _guestText->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(_guestText);
    content->addStretch(1);
    return _guest;
}

QWidget *WelcomeScreen::_buildNote(QWidget *holder)
{
    _note = new NoteBox(holder);
    _note->setObjectName(u"welcomeNote"_s);
    auto *noteRow = new QHBoxLayout(_note);
    noteRow->setContentsMargins(16, 16, 16, 16);
    noteRow->setSpacing(12);
    _noteIcon = authstyle::iconLabel(u"welcomeNoteIcon"_s, _note);
    noteRow->addWidget(_noteIcon, 0, Qt::AlignTop);
    _noteText = authstyle::textLabel(u"welcomeNoteText"_s, TextRole::bodyMedium,
                                     Qt::AlignLeading | Qt::AlignTop, _note);
    // Needed for the paragraph with its line height that rebuild() sets.
    _noteText->setTextFormat(Qt::RichText);
    noteRow->addWidget(_noteText, 1);
    return _note;
}

void WelcomeScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const bool busy = auth.isBusy();
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // Looks its tones up while painting, so a repaint is all a change of look needs; _terms and
    // _note below are the same.
    _background->update();
    static_cast<GoldTile *>(_tile)->restyle();
    authstyle::setIcon(_tileIcon, u"shopping_bag"_s, toneColor(Tone::onStatus), 38);

    _title->setText(texts.t(u"welcome_title"_s));
    authstyle::setTextTone(_title, Tone::text);
    _body->setText(texts.t(u"welcome_body"_s));
    authstyle::setTextTone(_body, Tone::muted);
    // A session kept from the start for want of a connection comes back on its own.
    _keptSession->setVisible(auth.isSessionKept());
    _keptSession->setText(texts.t(u"session_kept_offline"_s));
    authstyle::setTextTone(_keptSession, Tone::accent);

    // Only the labels are written, never the fields' contents, so typed entries survive a change
    // of language.
    _fullName->setLabel(texts.t(u"full_name"_s));
    _phone->setLabel(texts.t(u"phone_number"_s));
    _password->setLabel(texts.t(u"password"_s));
    _terms->update();

    const QString prefix = authstyle::textOr(texts, u"accept_terms_prefix"_s, u"I accept the "_s);
    const QString link
        = authstyle::textOr(texts, u"accept_terms_link"_s, u"Terms of Service & Privacy Policy"_s);
    // The translations are escaped because the label reads HTML: the & in the fallback link text
    // would otherwise be taken as the start of an entity. All four values go into one arg() call,
    // so a percent sign in a translation is not mistaken for a placeholder.
    _termsText->setText(
        u"<p style=\"line-height: 130%;\"><span style=\"color: %1;\">%2</span>"
        "<span style=\"color: %3; font-weight: bold; text-decoration: underline;\">%4</span></p>"_s.arg(
            toneColor(Tone::muted).name(), prefix.toHtmlEscaped(), toneColor(Tone::accent).name(),
            link.toHtmlEscaped()));

    // The box has no text of its own, so it is announced by the sentence beside it, here in plain
    // form without the markup.
    _terms->setAccessibleName(prefix + link);

    _loginButton->setLabel(texts.t(u"continue_phone"_s));
    _loginButton->setLoading(busy);

    // The icon needs a finished colour while the text takes tone and opacity, so the busy look,
    // text tone at 0.38, is given in both forms and the two dim together.
    const QColor guestColor = busy ? withOpacity(toneColor(Tone::text), 0.38) : toneColor(Tone::accent);
    _guestText->setText(texts.t(u"browse_as_guest"_s));
    // The caption is a child label and the button's own text is empty, so the name has to be set
    // by hand.
    _guest->setAccessibleName(_guestText->text());
    authstyle::setTextTone(_guestText, busy ? Tone::text : Tone::accent, busy ? 0.38 : 1.0);
    authstyle::setIcon(_guestIcon, u"storefront"_s, guestColor, 20);
    _guest->setEnabled(!busy);

    _note->update();
    authstyle::setIcon(_noteIcon, u"info_outline"_s, toneColor(Tone::accent), 24);
    _noteText->setText(u"<p style=\"line-height: 145%;\">%1</p>"_s.arg(
        texts.t(u"operational_access_note"_s).toHtmlEscaped()));
    authstyle::setTextTone(_noteText, Tone::muted);
}

void WelcomeScreen::_showError(const QString &text) const
{
    showMessage(text, { .error = true });
}

// Checks the entries one after another and stops at the first that fails, so the user sees one
// message at a time and nothing is sent.
QCoro::Task<> WelcomeScreen::_login()
{
    QPointer self(this);
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString fullName = _fullName->text().trimmed();
    const QString phone = _phone->text().trimmed();
    const QString password = _password->text().trimmed();

    // Counted after trimming, so a single letter between spaces is refused.
    if (fullName.size() < 2) {
        _showError(texts.t(u"enter_valid_full_name"_s));
        co_return;
    }
    if (phone.isEmpty()) {
        _showError(texts.t(u"enter_phone_number"_s));
        co_return;
    }
    if (password.size() < 6) {
        _showError(texts.t(u"enter_valid_password"_s));
        co_return;
    }
    if (!_terms->isChecked()) {
        _showError(texts.t(u"must_accept_terms"_s));
        co_return;
    }
    // An empty result means the entry could not be normalised; testing it first keeps *number from
    // being read when there is none. The second test refuses numbers that are not mobile ones.
    const std::optional<QString> number = normalizeIraqiPhoneNumber(phone);
    if (!number || !isIraqiMobileNumber(*number)) {
        _showError(texts.t(u"enter_valid_iraqi_phone"_s));
        co_return;
    }

    try {
        // Sends the normalised number, not the typed one. All three arguments are strings, so a
        // swapped order would compile unnoticed: name, password, phone.
        co_await read<AuthProvider>().login(fullName, password, *number);
    } catch (const std::exception &error) {
        // Not through GuardedAction: a keyring's refusal is worded in the user's language,
        // and the server's field errors go under their fields.
        if (self) {
            // The keys are the server's field names, which tie each refusal to its input.
            showServerFieldErrors(error,
                                  { { u"full_name"_s, _fullName },
                                    { u"phone_number"_s, _phone },
                                    { u"password"_s, _password } });
            // Fetched anew instead of using texts, so the message follows the language in force
            // when the failure arrives.
            _showError(errorText(error, AppLocalizations::of(this)));
        }
        co_return;
    }
    // The screen may have been replaced during a successful sign-in too; navigator() may be called
    // only on a live one.
    if (!self)
        co_return;
    // The root router below shows what fits the new session.
    navigator().popUntilFirst();
}

QCoro::Task<> WelcomeScreen::_openPrivacyPolicy()
{
    QPointer self(this);
    const QUrl url = privacyPolicyUrl(AppConfig::apiBaseUri());
    if (!url.isValid())
        co_return;
    // The launcher belongs to the root view and outlives every screen.
    const UrlLauncher *launcher = &read<UrlLauncher>();
    try {
        const bool canLaunch = co_await launcher->canLaunch(url);
        // Someone who has left the page in the meantime does not get the policy opened.
        if (!self)
            co_return;
        if (canLaunch)
            co_await launcher->launch(url);
        else
            qDebug().noquote() << u"Could not launch "_s + url.toString();
    } catch (const std::exception &error) {
        // Not through GuardedAction: a link that does not open is logged, the page says nothing.
        qDebug().noquote() << u"Error launching privacy policy URL: "_s + QString::fromUtf8(error.what());
    }
}
