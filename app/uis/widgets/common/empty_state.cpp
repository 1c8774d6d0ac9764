#include "uis/widgets/common/empty_state.h"

#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/status_circle.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"

#include <QVBoxLayout>

EmptyState::EmptyState(const QString &title, const QString &message, const QIcon &icon, QWidget *action,
                       QWidget *parent)
    : QWidget(parent)
    , _action(action)
{
    setObjectName(QStringLiteral("emptyState"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QColor from = withOpacity(pickColor(QColor(0x1E1A0E), QColor(0xFFF7ED)), 0.9);
    const QColor to = withOpacity(pickColor(QColor(0x0E1A12), QColor(0xF1F5F9)), 0.9);
    layout->addWidget(new StatusCircle(86, from, to, icon, 38, AppPalette::current().gold), 0,
                      Qt::AlignHCenter);
    layout->addSpacing(24);

    _title = new ElidedTextLabel;
    _title->setObjectName(QStringLiteral("emptyStateTitle"));
    TextStyle titleStyle = AppTheme::textStyle(TextRole::headlineSmall);
    titleStyle.font.setWeight(QFont::ExtraBold);
    _title->setFont(titleStyle.font);
    _title->setColor(titleStyle.color);
    _title->setMaximumLines(1000);
    _title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _title->setText(title);
    layout->addWidget(_title);
    layout->addSpacing(12);

    _message = new ElidedTextLabel;
    _message->setObjectName(QStringLiteral("emptyStateMessage"));
    _message->setFont(AppTheme::textStyle(TextRole::bodyLarge).font);
    _message->setColor(pickColor(QColor(0xC5BAA5), QColor(0x475569)));
    _message->setMaximumLines(1000);
    _message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _message->setText(message);
    layout->addWidget(_message);

    if (_action) {
        layout->addSpacing(24);
        layout->addWidget(_action, 0, Qt::AlignHCenter);
    }

    AppCard::Options options;
    options.padding = QMargins(32, 32, 32, 32);
    options.radius = 28;
    _card = new AppCard(column, options);
    outer->addStretch(1);
    outer->addWidget(_card);
    outer->addStretch(1);
}

QString EmptyState::title() const
{
    return _title->text();
}

QString EmptyState::message() const
{
    return _message->text();
}
