#pragma once

#include "classes/models/admin/admin_driver_model.h"
#include "utils/localization/app_localizations.h"

#include <QString>
#include <QWidget>
#include <functional>

class ExpandableTile;
class Pill;
class QBoxLayout;
class QLabel;
class QPushButton;

// A driver in the administrator's logistics list: name, vehicle and area, status, rating,
// phone and active shipments, the latest five ratings in a tile that opens, and the
// actions (edit, ban or unban, delete), disabled while one of them runs. Parts:
// "adminDriverCard" + "Name", "Vehicle", "Status", "Rating", "Phone", "ActiveShipments",
// "Ratings" (rows "RatingRow"), "Edit", "Ban", "Unban", "Delete".
class AdminDriverCard : public QWidget
{
public:
    struct Context
    {
        AppLocalizations texts;
        bool busy = false;
        std::function<void(QString, QString)> onAction; // driver id, "edit" / "ban" / "unban" / "delete"
    };

    AdminDriverCard();

    void setDriver(const AdminDriverModel &driver, const Context &context);

private:
    void _buildTop(QBoxLayout *column, QWidget *content);
    void _buildFacts(QBoxLayout *column, QWidget *content);
    void _buildActions(QBoxLayout *column, QWidget *content);
    void _showActions(const AdminDriverModel &driver, const Context &context);
    QWidget *_ratingRowFor(const admin::DriverRatingModel &rating, const AppLocalizations &texts);

    QString _id;
    std::function<void(QString, QString)> _onAction;
    QLabel *_name = nullptr;
    QLabel *_vehicle = nullptr;
    Pill *_status = nullptr;
    QWidget *_ratingRow = nullptr;
    QLabel *_rating = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_active = nullptr;
    ExpandableTile *_ratings = nullptr;
    QWidget *_ratingsBody = nullptr;
    QPushButton *_edit = nullptr;
    QPushButton *_ban = nullptr;
    QPushButton *_unban = nullptr;
    QPushButton *_delete = nullptr;
};
