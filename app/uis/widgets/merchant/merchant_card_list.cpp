/*
 * Supplies the parts a card list is put together from: isolated numbers, wrapped labels, a bottom
 * button row, and the emptying of the list before it is filled again.
 */
#include "uis/widgets/merchant/merchant_card_list.h"

#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace merchantcards {

QString ltr(const QString &number)
{
    return QChar(0x2066) + number + QChar(0x2069);
}

QLabel *line(TextRole role, const QString &name, QWidget *parent, Tone tone, const QString &text)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    themedlabel::alignToStart(label, QGuiApplication::layoutDirection());
    label->setText(text);
    return label;
}

void discardCards(QLayout *cards)
{
    // Taking index 0 moves the remaining items down, so the loop ends when the layout is empty.
    // The layout gives up each item it returns, hence the delete. A card may be the sender of the
    // click that led here, so it is deleted later.
    while (QLayoutItem *item = cards->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
}

QPushButton *addBottomAction(QVBoxLayout *layout, QWidget *parent, const QString &name)
{
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(appspacing::lg, appspacing::sm, appspacing::lg, appspacing::lg);
    bottom->addStretch(1);
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", u"elevated"_s);
    bottom->addWidget(button);
    layout->addLayout(bottom);
    return button;
}

} // namespace merchantcards
