#include "uis/widgets/common/network_error_widget.h"

#include "toolkit/glyphs.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/common_icons.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/status_circle.h"
#include "utils/localization/app_localizations.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

NetworkErrorWidget::NetworkErrorWidget(const QString &message, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , _onRetry(std::move(onRetry))
{
    setObjectName(QStringLiteral("networkErrorWidget"));
    const AppPalette &p = AppPalette::current();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(new StatusCircle(88, withOpacity(p.error, 0.14), withOpacity(QColor(0xE8C870), 0.18),
                                       CommonIcons::noConnection(p.error, 38), 38, p.error),
                      0, Qt::AlignHCenter);
    layout->addSpacing(24);

    auto *title = _title = new ElidedTextLabel;
    title->setObjectName(QStringLiteral("networkErrorTitle"));
    TextStyle titleStyle = AppTheme::textStyle(TextRole::headlineSmall);
    titleStyle.font.setWeight(QFont::ExtraBold);
    title->setFont(titleStyle.font);
    title->setColor(titleStyle.color);
    title->setMaximumLines(1000);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(title);
    layout->addSpacing(12);

    _message = new ElidedTextLabel;
    _message->setObjectName(QStringLiteral("networkErrorMessage"));
    _message->setFont(AppTheme::textStyle(TextRole::bodyLarge).font);
    _message->setColor(pickColor(QColor(0xC5BAA5), QColor(0x475569)));
    _message->setMaximumLines(4);
    _message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _message->setText(message);
    layout->addWidget(_message);
    layout->addSpacing(24);

    _retry = new QPushButton(Glyphs::icon(Glyphs::Glyph::refresh, p.background, 18), QString());
    _retry->setObjectName(QStringLiteral("networkErrorRetry"));
    _retry->setCursor(Qt::PointingHandCursor);
    _retry->setMinimumSize(64, 44);
    connect(_retry, &QPushButton::clicked, this, [this] {
        if (_onRetry) {
            const auto onRetry = _onRetry;
            onRetry();
        }
    });
    layout->addWidget(_retry, 0, Qt::AlignHCenter);

    AppCard::Options options;
    options.padding = QMargins(32, 32, 32, 32);
    options.radius = 28;
    options.borderColor = withOpacity(p.error, 0.15);
    auto *card = new AppCard(column, options);
    outer->addStretch(1);
    outer->addWidget(card);
    outer->addStretch(1);
    _applyTexts();
}

void NetworkErrorWidget::_applyTexts()
{
    const AppLocalizations l = AppLocalizations::of(this);
    _title->setText(l.t(QStringLiteral("connection_failed")));
    _retry->setText(l.t(QStringLiteral("retry")));
}

void NetworkErrorWidget::showEvent(QShowEvent *event)
{
    _applyTexts();
    QWidget::showEvent(event);
}

void NetworkErrorWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        _applyTexts();
    QWidget::changeEvent(event);
}
