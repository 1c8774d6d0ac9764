#pragma once

#include "classes/enums/app_role.h"
#include "classes/models/notification/in_app_notification_model.h"
#include "toolkit/screen.h"
#include "uis/screens/shared/notification_destination.h"

#include <QCoroTask>
#include <QVariant>
#include <optional>

class CardStrip;
class PageStates;
class ProductGridSkeleton;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RecordGrid;

// The marketplace's front page, tab 0 of the customer shell: the announcement, the
// running campaigns, the categories, the featured products and, for a signed-in user,
// the three latest alerts. Everything comes from the catalogue, notifications and
// content providers; the page keeps nothing of its own. When the catalogue failed and
// there is nothing to show, the whole page is the error with a retry.
// Parts: "homeGrid" (the scrolling page; tiles "productCardTile"), "homeAnnouncement",
// "homeCampaigns", "homeCategories", "homeCategoriesSeeAll", "homeFeaturedSpinner",
// "homeFeaturedSkeleton", "homeAlerts", "homeAlertsSeeAll", "homeAlert" cards,
// "homeError" (the error page).
class HomeScreen : public Screen
{
    Q_OBJECT

public:
    explicit HomeScreen(QWidget *parent = nullptr);

    using Destination = NotificationDestination;
    // Where a tapped alert leads for a user of `role` (none: a guest).
    static Destination alertDestination(const InAppNotificationModel &alert, std::optional<AppRole> role);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _refresh();
    QCoro::Task<> _openNotification(InAppNotificationModel alert);
    // A section's heading: a title over a subtitle, both by key, and an element after them.
    QWidget *_heading(QWidget *parent, const QString &titleKey, const QString &subtitleKey,
                      QWidget *trailing);
    QPushButton *_seeAll(const QString &name, std::function<void()> open);
    QWidget *_buildAnnouncement(QWidget *header);
    QWidget *_buildAlerts();

    PageStates *_states = nullptr;
    RecordGrid *_grid = nullptr;
    QWidget *_announcement = nullptr;
    QLabel *_announcementText = nullptr;
    CardStrip *_campaigns = nullptr;
    QWidget *_campaignsGap = nullptr;
    CardStrip *_categories = nullptr;
    QWidget *_categorySkeletons = nullptr;
    ProgressSpinner *_featuredSpinner = nullptr;
    ProductGridSkeleton *_featuredSkeleton = nullptr;
    QWidget *_alerts = nullptr;
    QVBoxLayout *_alertCards = nullptr;
    // The section headings' titles, subtitles and see-all buttons, by translation key.
    QList<std::pair<QLabel *, QString>> _keyed;
    QList<std::pair<QPushButton *, QString>> _keyedButtons;
};
