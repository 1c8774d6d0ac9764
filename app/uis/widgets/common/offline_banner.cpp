/*
 * Paints a status bar with an icon, a message and a retry button, and keeps its message and colour
 * current. The texts are read again when the bar is shown, gets another parent or the language
 * changes. A palette change goes to _followPalette(), which takes the new error colour at once or
 * starts _fade; each step of the fade mixes a colour into _shown, and paintEvent() fills the bar
 * with it.
 */
#include "uis/widgets/common/offline_banner.h"

#include "toolkit/motion.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/common_icons.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

OfflineBanner::OfflineBanner(std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , _onRetry(std::move(onRetry))
{
    setObjectName(u"offlineBanner"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(0);

    auto *icon = new servertext::CappedLabel;
    const QColor ink = AppPalette::current().onStatus;
    icon->setPixmap(commonicons::noConnection(ink, 18).pixmap(18, 18));
    icon->setFixedSize(18, 18);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(12);

    _message = new servertext::CappedLabel;
    _message->setObjectName(u"offlineBannerMessage"_s);
    _message->setWordWrap(true);
    QFont messageFont = _message->font();
    messageFont.setWeight(QFont::DemiBold);
    _message->setFont(messageFont);
    DesignTokens::bindTextTone(_message, Tone::onStatus);
    row->addWidget(_message, 1);
    row->addSpacing(12);

    _retry = new QPushButton;
    _retry->setObjectName(u"offlineBannerRetry"_s);
    _retry->setCursor(Qt::PointingHandCursor);
    // The hover colour needs HexArgb because the plain name() leaves out the alpha, which would
    // turn the 12 % tint into a solid fill.
    _retry->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: none;"
                          " padding: 8px 12px; font-weight: 600; border-radius: 18px; }"
                          "QPushButton:hover { background: %2; }"_s.arg(
                              ink.name(), withOpacity(ink, 0.12).name(QColor::HexArgb)));
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (_onRetry) {
            // The copy keeps the callable alive for the whole call, even if the call leads to the
            // banner and its _onRetry being destroyed.
            const auto onRetry = _onRetry;
            onRetry();
        }
    });
    row->addWidget(_retry, 0, Qt::AlignVCenter);

    _fade.setDuration(motion::duration(200));
    _fade.setStartValue(0.0);
    _fade.setEndValue(1.0);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Read at each step, so the fade ends on the error colour in force by then. The animated
        // value is only the mixing factor: red going from 0.8 to 0.6 stands at 0.7 when t is 0.5.
        const QColor to = AppPalette::current().error;
        const qreal t = value.toReal();
        _shown = QColor::fromRgbF(_from.redF() + (to.redF() - _from.redF()) * t,
                                  _from.greenF() + (to.greenF() - _from.greenF()) * t,
                                  _from.blueF() + (to.blueF() - _from.blueF()) * t);
        update();
    });
    _shown = AppPalette::current().error;
    _applyTexts();
}

QColor OfflineBanner::barColor() const
{
    return _shown;
}

void OfflineBanner::_followPalette()
{
    const QColor target = AppPalette::current().error;
    // Equal colours count as settled only when no fade is running.
    if (target == _shown && _fade.state() != QAbstractAnimation::Running)
        return;
    if (!isVisible()) {
        _fade.stop();
        _shown = target;
        update();
        return;
    }
    // Starting from the painted colour lets a fade that is interrupted turn toward the new colour
    // without a jump.
    _from = _shown;
    // start() does nothing on an animation that is already running, so it is stopped first to
    // begin again at 0.
    _fade.stop();
    _fade.start();
}

void OfflineBanner::_applyTexts()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _message->setText(texts.t(u"offline_banner_message"_s));
    _retry->setText(texts.t(u"retry"_s));
}

void OfflineBanner::showEvent(QShowEvent *event)
{
    _applyTexts();
    QWidget::showEvent(event);
}

void OfflineBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        _applyTexts();
    else if (event->type() == QEvent::PaletteChange)
        _followPalette();
    QWidget::changeEvent(event);
}

void OfflineBanner::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), _shown);
}
