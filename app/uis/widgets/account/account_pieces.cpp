#include "uis/widgets/account/account_pieces.h"

#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/status_circle.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

StatusCircle *personPlaceholder(int diameter, int iconSize, QWidget *parent)
{
    return new StatusCircle(diameter,
                            { .from = Tone::accent,
                              .fromOpacity = 0.16,
                              .to = Tone::accent,
                              .toOpacity = 0.16,
                              .icon = Tone::accent },
                            AppIcons::icon(u"person"_s, toneColor(Tone::accent)), iconSize, parent);
}

QPushButton *signOutButton(QWidget *parent, const QString &name, const QString &textName, QLabel **text,
                           const QString &iconName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"dangerOutlined"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(AppSpacing::lg, 0, AppSpacing::lg, 0);
    row->setSpacing(AppSpacing::sm);
    row->addStretch(1);
    auto *icon = new ToneIcon(u"logout"_s, Tone::danger, 20, button);
    if (!iconName.isEmpty())
        icon->setObjectName(iconName);
    icon->setMirrored(true);
    row->addWidget(icon);
    QLabel *label = ThemedLabel::create(TextRole::labelLarge, textName, button, Tone::danger);
    label->setWordWrap(false);
    label->setProperty("startAligned", true);
    // Clicks go through to the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    *text = label;
    return button;
}
