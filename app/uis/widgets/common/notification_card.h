#pragma once

#include "classes/models/notification/in_app_notification_model.h"
#include "toolkit/swipe_action_row.h"

#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class AppCard;
class AppLocalizations;
class BellBadge;
class Pill;
class ProgressSpinner;
class QBoxLayout;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

// One notification: the bell, the title (with "NEW" while unread), the body and a line
// with the time and the read state or its button. A read card stands back at 55 %
// opacity; the change animates over 300 ms. Swiping it toward the start edge marks it
// read, and the card springs back. Parts: "notificationCard" + "Surface", "Bell",
// "Title", "New", "Body", "Time", "Spinner", "Read", "MarkRead", "Swipe"; the property
// "unread".
class NotificationCard : public QWidget
{
public:
    struct Handlers
    {
        std::function<void()> open;
        std::function<void()> markRead;
        SwipeActionRow::Action swipe; // none: the card springs back
    };

    NotificationCard();

    // `marking`: the mark-read request of this notification runs.
    void bind(const InAppNotificationModel &notification, bool marking, const AppLocalizations &texts,
              Handlers handlers);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _buildTexts(QBoxLayout *row, QWidget *content);
    void _buildStateLine(QBoxLayout *texts, QWidget *content);
    void _buildSurface(QWidget *content);
    // Stands the card at `target` opacity: at once for another record or when hidden, else
    // fading from where it is.
    void _fadeTo(qreal target, bool sameRecord);
    // The server's texts may read in another direction than the page: they start at the
    // page's start edge all the same.
    void _align();

    QString _id;
    Handlers _handlers;
    SwipeActionRow *_swipe = nullptr;
    AppCard *_card = nullptr;
    QGraphicsOpacityEffect *_opacity = nullptr;
    QVariantAnimation _fade;
    BellBadge *_badge = nullptr;
    QLabel *_title = nullptr;
    Pill *_new = nullptr;
    QLabel *_body = nullptr;
    QLabel *_time = nullptr;
    ProgressSpinner *_spinner = nullptr;
    QLabel *_read = nullptr;
    QPushButton *_markRead = nullptr;
};
