/*
 * Paints the start-up page in layers: a diagonal gradient, two faint circles over it, and child
 * widgets in a centred column on top. build() creates the labels without fonts or texts; rebuild()
 * then fills in both, stores the gradient's end colour and asks for a repaint, so the labels must
 * exist before it runs. paintEvent() uses that stored colour but reads its other tones afresh at
 * each paint.
 */
#include "uis/screens/shared/splash_screen.h"

#include "providers/theme_provider.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_images.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The logo, fitted inside a white tile with rounded corners and a soft shadow.
class LogoTile : public QWidget
{
public:
    explicit LogoTile(QWidget *parent = nullptr)
        : QWidget(parent)
        , _logo(appimages::appLogo())
    {
        setObjectName(u"splashLogo"_s);
        setFixedSize(120, 120);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(withOpacity(toneColor(Tone::shadow), 0.1));
        shadow->setOffset(0, 4);
        shadow->setBlurRadius(10);
        // The effect works on what paintEvent() draws, so the shadow follows the rounded tile and
        // not the square widget.
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 28, 28);
        // White in both looks, as the logo's own background.
        painter.fillPath(tile, toneColor(Tone::onStatus));
        // Keeps the corners of a square logo inside the tile's rounding.
        painter.setClipPath(tile);
        // Without a picture the plain tile stays, and the column keeps its layout.
        if (_logo.isNull())
            return;
        // Pixels become points before the fit: 240 pixels at a ratio of 2 are 120 points and fill
        // the tile exactly. A logo of 200 by 100 points would become 120 by 60 and start 30 points
        // down.
        const QSizeF fitted
            = (QSizeF(_logo.size()) / _logo.devicePixelRatio()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                            fitted);
        painter.drawPixmap(target, _logo, QRectF(_logo.rect()));
    }

private:
    QPixmap _logo;
};

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"splashScreen"_s);
    // The gradient covers every pixel: the window's background under it is not painted
    // (a whole window's fill on the first frame).
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplashScreen::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which holds the column
    // in the middle.
    column->addStretch(1);

    column->addWidget(new LogoTile(this), 0, Qt::AlignHCenter);
    column->addSpacing(24);

    _name = new servertext::CappedLabel(this);
    _name->setObjectName(u"splashName"_s);
    _name->setAlignment(Qt::AlignCenter);
    column->addWidget(_name);
    column->addSpacing(12);

    _tagline = new servertext::CappedLabel(this);
    _tagline->setObjectName(u"splashTagline"_s);
    _tagline->setAlignment(Qt::AlignCenter);
    _tagline->setWordWrap(true);
    column->addWidget(_tagline);
    column->addSpacing(32);

    auto *spinner = new ProgressSpinner(36, this);
    // Read once here and not again in rebuild(), so it relies on this tone being the same in both
    // looks.
    spinner->setColor(toneColor(Tone::onStatus));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void SplashScreen::rebuild()
{
    // Built again whenever the theme changes while the splash shows.
    watch<ThemeProvider>();
    _gradientEnd = toneColor(Tone::accentStrong);

    const AppLocalizations texts = AppLocalizations::of(this);
    QFont nameFont = AppTheme::textStyle(TextRole::headlineMedium).font;
    nameFont.setWeight(QFont::ExtraBold);
    _name->setFont(nameFont);
    themedlabel::setTone(_name, Tone::onStatus);
    _name->setText(texts.t(u"app_name"_s));

    _tagline->setFont(AppTheme::textStyle(TextRole::bodyLarge).font);
    themedlabel::setTone(_tagline, Tone::onStatus, 0.9);
    _tagline->setText(texts.t(u"splash_tagline"_s));
    update();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top-left to the bottom-right corner whatever the
    // reading direction.
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, toneColor(Tone::accent));
    // Until the first rebuild() the stored colour is invalid, and the light accent stands in for
    // it.
    gradient.setColorAt(1, _gradientEnd.isValid() ? _gradientEnd : toneColor(Tone::accentLight));
    painter.fillRect(rect(), gradient);

    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(toneColor(Tone::onStatus), 0.10));
    // Runs off the top and right edges: at a width of 400 it spans 250 to 430, so 30 are cut off,
    // and 40 at the top.
    painter.drawEllipse(QRectF(width() - 180 + 30, -40, 180, 180));
    painter.setBrush(withOpacity(toneColor(Tone::accentLight), 0.18));
    // Runs off the bottom left: at a height of 800 it spans 640 to 860, so the lowest 60 are cut
    // off.
    painter.drawEllipse(QRectF(-20, height() - 220 + 60, 220, 220));
}
