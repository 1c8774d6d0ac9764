/*
 * Edits a local copy of the account's details and sends it in one request. build() fills the
 * entries once, _pickAvatar() only remembers a file path and previews it, and nothing reaches the
 * account before _save(). rebuild() sets texts, the avatar's variant and the button's loading
 * state, but never the name or the e-mail, so a change of the provider does not overwrite typing.
 * Both coroutines hold a QPointer to the screen and test it after each wait, because the page may
 * be closed meanwhile.
 */
#include "uis/screens/customer/edit_profile_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "services/network/error_text.h"
#include "services/platform/file_picker.h"
#include "toolkit/app_bar.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/server_field_errors.h"
#include "uis/widgets/common/status_circle.h"
#include "utils/config/app_config.h"
#include "utils/constants/field_limits.h"
#include "utils/localization/app_localizations.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Half the side of the avatar's box, which is therefore 88 by 88; the 32 wide camera button lands
// at 56, 56.
constexpr int editAvatarRadius = 44;

// The picture picked on this device, cut to a circle.
class PickedPicture : public QWidget
{
public:
    explicit PickedPicture(QWidget *parent)
        : QWidget(parent)
    { }

    void setPath(const QString &path)
    {
        QImageReader reader(path);
        // Applies the orientation stored in the file, without which some photos would appear
        // turned. A file that cannot be read gives a null image, which paintEvent() replaces with
        // a plain disc.
        reader.setAutoTransform(true);
        _image = reader.read();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // Set before either way of painting, so the plain fill is cut round as well.
        painter.setClipPath(circle);
        if (_image.isNull()) {
            painter.fillRect(rect(), toneColor(Tone::raised));
            return;
        }
        // Scales until the circle's box is covered and centres the rest outside it: a 400 by 200
        // picture in an 88 by 88 box becomes 176 by 88 and starts at x = -44.
        const QSize scaled = _image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, _image);
    }

private:
    QImage _image;
};

// The round gold button that picks a new picture.
class CameraButton : public QToolButton
{
public:
    explicit CameraButton(QWidget *parent)
        : QToolButton(parent)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // This painting replaces the style's own, so the keyboard focus has to be drawn here, as
        // the disc's outline.
        painter.setPen(hasFocus() ? QPen(toneColor(Tone::text), 2) : Qt::NoPen);
        painter.setBrush(toneColor(underMouse() ? Tone::accentStrong : Tone::accent));
        // A pen 2 wide reaches 1 beyond the ellipse, so the inset of 1 keeps the focus ring from
        // being cut off at the edge.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const QPixmap glyph
            = appicons::pixmap(u"photo_camera"_s, toneColor(Tone::onAccent), 18, devicePixelRatioF());
        // 7 + 18 + 7 makes the button's 32, which centres the glyph.
        painter.drawPixmap(QRect(7, 7, 18, 18), glyph);
    }
};

// Has to list the same codes as languageItems(): a code offered there but absent here would be
// saved to the account without switching the interface.
bool isOfferedLanguage(const QString &code)
{
    return code == u"ar" || code == u"ckb" || code == u"en";
}

const QList<DropDown::Item> languageItems()
{
    // Each language is named in its own words, whatever the interface speaks.
    return { { u"ar"_s, u"العربية"_s }, { u"ckb"_s, u"کوردی"_s }, { u"en"_s, u"English"_s } };
}

} // namespace

EditProfileScreen::EditProfileScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"editProfileScreen"_s);
}

// Outer spaces do not count, so " Al " has a length of 2 and is refused. _save() sends the trimmed
// name too, so what is checked is what is sent.
std::optional<QString> EditProfileScreen::fullNameProblem(const QString &fullName)
{
    if (fullName.trimmed().size() < 3)
        return u"enter_valid_full_name"_s;
    return std::nullopt;
}

std::optional<QString> EditProfileScreen::emailProblem(const QString &email)
{
    static const QRegularExpression form(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty() || form.match(trimmed).hasMatch())
        return std::nullopt;
    return u"enter_valid_email_address"_s;
}

void EditProfileScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"editProfileScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    auto *page = new QWidget;
    auto *form = new QVBoxLayout(page);
    form->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    form->setSpacing(appspacing::lg);

    // The avatar with its camera button at the bottom-right corner.
    auto *avatarBox = new QWidget(page);
    avatarBox->setFixedSize(editAvatarRadius * 2, editAvatarRadius * 2);
    auto *stack = new QStackedLayout(avatarBox);
    // All the children of the stack may be visible at once in this mode, so rebuild() alone
    // decides which one is seen.
    stack->setStackingMode(QStackedLayout::StackAll);
    _pickedPicture = new PickedPicture(avatarBox);
    _pickedPicture->setObjectName(u"editProfilePickedAvatar"_s);
    stack->addWidget(_pickedPicture);
    _avatar = new NetworkImage(avatarBox);
    _avatar->setObjectName(u"editProfileAvatar"_s);
    _avatar->setRound(true);
    stack->addWidget(_avatar);
    _avatarPlaceholder = personPlaceholder(editAvatarRadius * 2, 44, avatarBox);
    _avatarPlaceholder->setObjectName(u"editProfileAvatarPlaceholder"_s);
    stack->addWidget(_avatarPlaceholder);
    // Belongs to the box but not to its stack, so the layout does not place it; rebuild() moves it
    // to the corner.
    _camera = new CameraButton(avatarBox);
    _camera->setObjectName(u"editProfileCamera"_s);
    connect(_camera, &QToolButton::clicked, this, [this] { detach(_pickAvatar()); });
    form->addWidget(avatarBox, 0, Qt::AlignHCenter);

    _fullName = new AppTextField({ .inputAction = AppTextField::InputAction::next }, page);
    _fullName->setObjectName(u"editProfileFullName"_s);
    _fullName->lineEdit()->setMaxLength(fieldlimits::fullNameLength);
    form->addWidget(_fullName);
    _email = new AppTextField(
        { .keyboardType = AppTextField::KeyboardType::email, .inputAction = AppTextField::InputAction::done },
        page);
    _email->setObjectName(u"editProfileEmail"_s);
    form->addWidget(_email);
    _language = new DropDown(page);
    _language->setObjectName(u"editProfileLanguage"_s);
    _language->setItems(languageItems());
    connect(_language, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _preferredLanguage = value.toString();
        markNeedsRebuild();
    });
    form->addWidget(_language);
    form->addSpacing(appspacing::sm);
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, page);
    _saveButton->setObjectName(u"editProfileSave"_s);
    form->addWidget(_saveButton);
    form->addStretch(1);
    scroll->setWidget(page);

    // The entries start from the account as it is now, once.
    const AuthProvider &auth = read<AuthProvider>();
    if (const std::optional<UserProfile> &user = auth.user()) {
        _fullName->setText(user->fullName);
        _email->setText(user->email);
        _preferredLanguage = user->preferredLanguage;
    } else {
        // Without an account the interface's present language is the starting choice.
        _preferredLanguage = read<LocaleProvider>().locale();
    }
    _language->setValue(_preferredLanguage);
}

void EditProfileScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"edit_profile"_s));

    // The camera button sits at the avatar's bottom-right corner in either direction.
    _camera->move(editAvatarRadius * 2 - _camera->width(), editAvatarRadius * 2 - _camera->height());
    // The pictures fill the same box, so the button is lifted above them to stay visible and
    // clickable.
    _camera->raise();
    _camera->setToolTip(texts.t(u"change_photo"_s));
    _camera->setAccessibleName(texts.t(u"change_photo"_s));

    const QString avatar = auth.user() ? AppConfig::resolveMediaUrl(auth.user()->avatar) : QString();
    // Exactly one of the three is shown: the picked picture first, else the account's avatar, else
    // the placeholder when there is no address to load.
    _pickedPicture->setVisible(_pickedAvatar.has_value());
    _avatar->setVisible(!_pickedAvatar && !avatar.isEmpty());
    _avatarPlaceholder->setVisible(!_pickedAvatar && avatar.isEmpty());
    if (!_pickedAvatar && !avatar.isEmpty())
        _avatar->setUrl(avatar);

    _fullName->setLabel(texts.t(u"full_name"_s));
    _email->setLabel(texts.t(u"email"_s));
    _language->setLabel(texts.t(u"preferred_language"_s));
    _language->setValue(_preferredLanguage);
    _saveButton->setLabel(texts.t(u"save_changes"_s));
    // The account provider can be busy with other work than this save, and _save() refuses to
    // start then too, so the button shows both.
    _saveButton->setLoading(auth.isBusy() || _saving);
}

QCoro::Task<> EditProfileScreen::_pickAvatar()
{
    QPointer self(this);
    FilePicker &picker = read<FilePicker>();
    // Re-encoded as JPEG at quality 85; sent under its bare file name.
    QCoro::Task<std::optional<QString>> picking = picker.pickImage(85);
    const std::optional<std::optional<QString>> picked
        = co_await GuardedAction::once(this, std::move(picking));
    // Two levels can be empty: the outer one when the guarded wait gave no result, the inner one
    // when no picture was picked. Either way an earlier pick stays.
    if (!self || !picked || !*picked)
        co_return;
    _pickedAvatar = **picked;
    // The header knows this member only as a QWidget, as the class is local to these sources; the
    // cast holds because build() stores nothing else in it.
    static_cast<PickedPicture *>(_pickedPicture)->setPath(**picked);
    markNeedsRebuild();
}

QCoro::Task<> EditProfileScreen::_save()
{
    QPointer self(this);
    AuthProvider &auth = read<AuthProvider>();
    LocaleProvider &locales = read<LocaleProvider>();
    // Stops a second press from sending the change twice while the first is still running.
    if (_saving || auth.isBusy())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const std::optional<QString> nameProblem = fullNameProblem(_fullName->text());
    const std::optional<QString> mailProblem = emailProblem(_email->text());
    // Both fields get their result before the return, so two mistakes show together, and a field
    // that is now valid is given an empty error.
    _fullName->setError(nameProblem ? texts.t(*nameProblem) : QString());
    _email->setError(mailProblem ? texts.t(*mailProblem) : QString());
    if (nameProblem || mailProblem)
        co_return;

    // The drop-down can change _preferredLanguage during the request; the copy makes sure the
    // language sent is also the one switched to.
    const QString language = _preferredLanguage;
    _saving = true;
    markNeedsRebuild();
    try {
        // The account comes first: if this throws, setLocale() is skipped and the interface keeps
        // its language. Without a new picture the last argument is an empty optional.
        co_await auth.updateProfile(_email->text().trimmed(), _fullName->text().trimmed(), language,
                                    _pickedAvatar);
        if (!self)
            co_return;
        // A stored code the application does not speak is sent back unchanged but
        // never becomes the interface's language.
        if (isOfferedLanguage(language))
            co_await locales.setLocale(language);
    } catch (const std::exception &error) {
        // Not through GuardedAction: the server's field errors go under their fields.
        if (self) {
            // Reset before the messages are shown, so the button can be used again for another
            // try. If the page is gone, the error is dropped.
            _saving = false;
            markNeedsRebuild();
            showServerFieldErrors(error, { { u"full_name"_s, _fullName }, { u"email"_s, _email } });
            showMessage(errorText(error), { .error = true });
        }
        co_return;
    }
    // setLocale() was a further wait, so the page is tested again before its members are used.
    if (!self)
        co_return;
    _saving = false;
    // Comes last because it closes this page; no member is touched afterwards.
    navigator().pop();
}
