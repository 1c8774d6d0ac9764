#pragma once

#include "classes/models/review/review_model.h"
#include "providers/base/busy_flag.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class ReviewsRepository;

// One review list per product slug, for the product reviews page and its review form.
// A failed load keeps the product's earlier list and the failure's text (loadError(),
// cleared when the product's load starts again or succeeds); a failed submit is raised
// after the busy flag is down. Lists of every product loaded stay for the whole run.
class ReviewsProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit ReviewsProvider(ReviewsRepository &repository, QObject *parent = nullptr);

    // The product's stored list; empty for a product never loaded.
    QList<ReviewModel> reviewsFor(const QString &productSlug) const;
    bool isBusy() const { return _busy.value(); }
    // Whether the product's list was asked for.
    bool hasStarted(const QString &productSlug) const { return _startedSlugs.contains(productSlug); }
    std::optional<QString> loadError(const QString &productSlug) const;

    QCoro::Task<> loadReviews(QString productSlug);
    // The server's review replaces the one with its id in the product's list, or goes
    // first.
    QCoro::Task<> submitReview(QString productSlug, QString comment, std::optional<QString> orderItemId,
                               int rating);

private:
    ReviewsRepository &_repository;
    QHash<QString, QList<ReviewModel>> _reviewsBySlug;
    QSet<QString> _startedSlugs;
    QHash<QString, QString> _errorsBySlug;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
};
