/*
 * Shows one product's reviews under a summary card and presents a form sheet for writing or
 * editing one. build() makes the widgets without their translated texts; rebuild() fills them from
 * what ReviewsProvider holds for the slug, so it needs build() to have run. Loads start on the
 * first frame, on retry and on refresh, and their results come back through the watched provider,
 * not as return values. The sheet gets a copy of the page's input, submits through the provider
 * and completes its overlay on success.
 */
#include "uis/screens/customer/product_reviews_screen.h"

#include "providers/locale_provider.h"
#include "providers/reviews_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/record_list.h"
#include "toolkit/star_row.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/gold_gradient_card.h"
#include "uis/widgets/common/loading_block.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A round avatar with the reviewer's initial.
class InitialAvatar : public QWidget
{
public:
    explicit InitialAvatar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(44, 44);
    }
    void setInitial(const QString &initial)
    {
        _initial = initial;
        // The letter is painted, not held by a child label, so a new one needs a repaint request.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Tones are looked up during the paint, not stored, so a repaint after a theme change has
        // no stale colour to replace.
        painter.setBrush(toneColor(Tone::warmTint));
        painter.drawEllipse(QRectF(rect()));
        QFont font = this->font();
        font.setWeight(QFont::Bold);
        font.setPixelSize(18);
        painter.setFont(font);
        painter.setPen(toneColor(Tone::accent));
        painter.drawText(rect(), Qt::AlignCenter, _initial);
    }

private:
    QString _initial;
};

// A tinted box for the comment.
class CommentBox : public QWidget
{
public:
    explicit CommentBox(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    // Drawn by the box itself, beneath the label in its layout; the half opacity lets the card
    // behind show through.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(toneColor(Tone::warmTint), 0.5));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// One row of the list. The constructor lays out empty parts and bind() then writes the initial,
// name, stars, comment and the comment's visibility, so binding a card again leaves nothing of the
// review it showed before.
class ReviewCard : public QWidget
{
public:
    explicit ReviewCard(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::md);
        auto *row = new QHBoxLayout;
        row->setSpacing(appspacing::md);
        _avatar = new InitialAvatar(content);
        row->addWidget(_avatar, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(appspacing::xs);
        _name = themedlabel::create(TextRole::bodyLarge, u"reviewName"_s, content, Tone::text);
        _name->setFont(themedlabel::weighted(_name->font(), QFont::ExtraBold));
        texts->addWidget(_name);
        _stars = new StarRow(content);
        _stars->setObjectName(u"reviewStars"_s);
        _stars->setStarSize(14);
        _stars->setSpacing(2);
        texts->addWidget(_stars, 0, Qt::AlignLeading);
        row->addLayout(texts, 1);
        column->addLayout(row);
        _commentBox = new CommentBox(content);
        auto *boxLayout = new QVBoxLayout(_commentBox);
        boxLayout->setContentsMargins(16, 16, 16, 16);
        _comment = themedlabel::create(TextRole::bodyMedium, u"reviewComment"_s, _commentBox, Tone::text);
        boxLayout->addWidget(_comment);
        column->addWidget(_commentBox);
        auto *card = new AppCard(content, this);
        card->setObjectName(u"reviewCard"_s);
        layout->addWidget(card);
    }

    void bind(const ReviewModel &review)
    {
        // A review without a name gets "?"; otherwise the first character is upper-cased, so
        // "sara" gives "S".
        _avatar->setInitial(review.customerName.isEmpty() ? u"?"_s : review.customerName.left(1).toUpper());
        _name->setText(review.customerName);
        // Out-of-range ratings from the server: none below 0, none above 5.
        _stars->setValue(double(qBound(qint64(0), review.rating, qint64(5))));
        // Without a comment the whole box is hidden, since its margins of 16 would otherwise leave
        // an empty tinted strip in the card.
        _commentBox->setVisible(!review.comment.isEmpty());
        _comment->setText(review.comment);
    }

private:
    InitialAvatar *_avatar = nullptr;
    QLabel *_name = nullptr;
    StarRow *_stars = nullptr;
    QWidget *_commentBox = nullptr;
    QLabel *_comment = nullptr;
};

// One value with its label on the gold card.
QWidget *reviewStat(const QString &name, QLabel **value, QLabel **label)
{
    // The box starts without a parent and is adopted by the StatBox layout that receives it. Both
    // labels go back through the out-parameters, so the page can set their texts on later
    // rebuilds.
    auto *box = new QWidget;
    box->setObjectName(name + u"Box"_s);
    box->setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(appspacing::xs);
    *value = themedlabel::create(TextRole::headlineSmall, name, box, GoldGradientCard::inkTone());
    (*value)->setFont(themedlabel::weighted((*value)->font(), QFont::ExtraBold));
    *label = themedlabel::create(TextRole::bodySmall, name + u"Label"_s, box, GoldGradientCard::inkTone());
    themedlabel::setTone(*label, GoldGradientCard::inkTone(), 0.9);
    column->addWidget(*value);
    column->addWidget(*label);
    return box;
}

// Wraps the box from reviewStat() and paints a rounded panel beneath it. The panel uses the gold
// card's ink tone at 14 percent opacity, so it stays matched to the text drawn on it.
class StatBox : public QWidget
{
public:
    explicit StatBox(QWidget *content, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(toneColor(GoldGradientCard::inkTone()), 0.14));
        painter.drawRoundedRect(QRectF(rect()), 22, 22);
    }
};

} // namespace

int ProductReviewsScreen::clampedRating(qint64 rating)
{
    // The bound is applied in 64 bits before the cast, so a huge value cannot wrap when narrowed
    // to int. 7 gives 5, while 0 and -3 give 1. The review cards and the average use a lower limit
    // of 0 instead, so a 0 from the server counts as 0 there.
    return int(qBound(qint64(1), rating, qint64(5)));
}

ProductReviewsScreen::ProductReviewsScreen(Input input, QWidget *parent)
    : Screen(parent)
    , _input(std::move(input))
{
    setObjectName(u"productReviewsScreen"_s);
}

void ProductReviewsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);
    // `_write` stays null when the caller does not allow a review, which is why rebuild() tests it
    // before use.
    if (_input.canReview) {
        _write = new QPushButton;
        _write->setObjectName(u"reviewsWrite"_s);
        _write->setProperty("buttonStyle", u"text"_s);
        _write->setCursor(Qt::PointingHandCursor);
        connect(_write, &QPushButton::clicked, this, [this] { detach(_showReviewSheet()); });
        _appBar->addTrailing(_write);
    }
    _states = new PageStates(this);
    _states->setPartNames(u"reviews"_s);
    _states->setLoadingView(new LoadingBlock(220));
    // `_list` is still null when this handler is stored; the lambda reads the member when it runs,
    // after build() has set it. Retry goes through the list's refresh, so both use the handler set
    // below.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"reviewsList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(24, 24, 24, 24));
    // The load's task is handed to the list rather than detached, so the list can wait for the end
    // of the refresh.
    _list->setRefreshHandler([this] { return read<ReviewsProvider>().loadReviews(_input.slug); });
    _states->setContent(_list);
    _states->addAction(_list->refreshAction());

    // The summary is the list's header, not a widget of the page, so it belongs to the content
    // view and needs no separate hiding while loading, empty or failed.
    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, appspacing::lg);
    auto *card = new GoldGradientCard(header);
    card->setObjectName(u"reviewsSummary"_s);
    _title
        = themedlabel::create(TextRole::headlineSmall, u"reviewsTitle"_s, card, GoldGradientCard::inkTone());
    _title->setFont(themedlabel::weighted(_title->font(), QFont::ExtraBold));
    card->addWidget(_title);
    card->column()->addSpacing(appspacing::sm);
    _subtitle
        = themedlabel::create(TextRole::bodyMedium, u"reviewsSubtitle"_s, card, GoldGradientCard::inkTone());
    themedlabel::setTone(_subtitle, GoldGradientCard::inkTone(), 0.9);
    card->addWidget(_subtitle);
    card->column()->addSpacing(appspacing::xl);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(appspacing::md);
    // reviewStat() sets the value and label pointers while it builds the box, so rebuild() can use
    // them. Equal stretch factors divide the row between the two boxes.
    stats->addWidget(new StatBox(reviewStat(u"reviewsAverage"_s, &_average, &_averageLabel)), 1);
    stats->addWidget(new StatBox(reviewStat(u"reviewsCount"_s, &_count, &_countLabel)), 1);
    card->column()->addLayout(stats);
    headerColumn->addWidget(card);
    _list->setHeader(header);
}

void ProductReviewsScreen::rebuild()
{
    // These two are watched for their changes alone: a new language or theme must run this again,
    // while the values arrive through AppLocalizations and toneColor().
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const ReviewsProvider &provider = watch<ReviewsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"reviews"_s));
    // An initial rating is what marks an existing review; a comment alone does not. The form sheet
    // applies the same test, so the page's button and the sheet's heading agree.
    const bool editing = _input.initialRating.has_value();
    if (_write) {
        _write->setText(texts.t(editing ? u"edit_review"_s : u"review"_s));
        _write->setIcon(appicons::icon(u"rate_review"_s, toneColor(Tone::accent)));
    }

    const QList<ReviewModel> reviews = provider.reviewsFor(_input.slug);
    // The empty view's action is stored and called later, so it reaches the page through a
    // QPointer and does nothing once the page is gone.
    QPointer<ProductReviewsScreen> self(this);
    PageStates::Empty empty { .icon = u"star_border"_s,
                              .titleKey = u"no_reviews_yet"_s,
                              .messageKey = u"be_first_to_review"_s };
    if (_input.canReview) {
        empty.actionKey = u"leave_review"_s;
        empty.onAction = [self] {
            if (self)
                self->detach(self->_showReviewSheet());
        };
    }
    // follow() chooses the view from these facts and returns the state; the steps below depend on
    // it and have to come after it.
    const PageStates::State state = _states->follow({ .hasData = !reviews.isEmpty(),
                                                      .busy = provider.isBusy(),
                                                      .started = provider.hasStarted(_input.slug),
                                                      .error = provider.loadError(_input.slug),
                                                      .empty = empty });
    // The button belongs to the empty view, so it is named after follow() has chosen that view.
    // The pointer is tested because no action is set when the customer may not review.
    if (state == PageStates::State::empty)
        if (QWidget *action = _states->emptyAction())
            action->setObjectName(u"reviewsEmptyAction"_s);
    // The average below relies on this return: with no reviews its division would be by zero.
    if (state != PageStates::State::content)
        return;
    // Ratings are bounded one by one before they are added, so a single bad value cannot distort
    // the average. Ratings 5, 4 and 9 count as 5 + 4 + 5 = 14, and 14 / 3 is shown as "4.7".
    qint64 sum = 0;
    for (const ReviewModel &review : reviews)
        sum += qBound(qint64(0), review.rating, qint64(5));
    const double average = double(sum) / double(reviews.size());
    _title->setText(_input.title);
    _subtitle->setText(texts.t(u"reviews_hero_subtitle"_s));
    // QString::number() ignores the locale, so the average has a dot and Western digits in every
    // language.
    _average->setText(QString::number(average, 'f', 1));
    _averageLabel->setText(texts.t(u"average"_s));
    _count->setText(QString::number(reviews.size()));
    _countLabel->setText(texts.t(u"reviews"_s));
    _list->setRecords<ReviewCard>(reviews,
                                  [](ReviewCard &card, const ReviewModel &review) { card.bind(review); });
}

void ProductReviewsScreen::firstFrame()
{
    // Nothing waits for this task here; the busy flag, the error and the reviews reach the page
    // through the provider watched in rebuild().
    detach(read<ReviewsProvider>().loadReviews(_input.slug));
}

QCoro::Task<> ProductReviewsScreen::_showReviewSheet()
{
    // The sheet's answer is not used: what the provider holds after a submission reaches the page
    // through its watch.
    co_await presentFullHeight(this, new ReviewFormSheet(_input), u"reviewFormSheet"_s);
}

// The rating is settled before any widget exists, so the first rebuild() can show it. Without an
// earlier rating it is 5, an earlier 3 stays 3, and an earlier 0 becomes 1.
ReviewFormSheet::ReviewFormSheet(ProductReviewsScreen::Input input, QWidget *parent)
    : Screen(parent)
    , _input(std::move(input))
{
    setObjectName(u"reviewForm"_s);
    // An earlier rating outside 1 to 5 starts the form clamped.
    _rating = _input.initialRating ? ProductReviewsScreen::clampedRating(*_input.initialRating) : 5;
}

void ReviewFormSheet::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    column->setSpacing(0);
    _heading = themedlabel::create(TextRole::titleLarge, u"reviewFormHeading"_s, this, Tone::text);
    _heading->setFont(themedlabel::weighted(_heading->font(), QFont::ExtraBold));
    column->addWidget(_heading);
    column->addSpacing(appspacing::sm);
    _product = themedlabel::create(TextRole::bodyMedium, u"reviewFormProduct"_s, this, Tone::muted);
    column->addWidget(_product);
    column->addSpacing(appspacing::xl);
    _stars = new StarRow(this);
    _stars->setObjectName(u"reviewFormStars"_s);
    _stars->setStarSize(40);
    _stars->setSpacing(16);
    _stars->setInteractive(true);
    // `_rating` holds the choice, not the star row: a tap stores it and asks for a rebuild, which
    // writes it back to the stars. Setting the row alone would be undone by the next rebuild.
    connect(_stars, &StarRow::ratingChosen, this, [this](int stars) {
        _rating = ProductReviewsScreen::clampedRating(stars);
        markNeedsRebuild();
    });
    column->addWidget(_stars, 0, Qt::AlignHCenter);
    column->addSpacing(appspacing::xl);
    _comment = new AppTextField({ .maxLines = 3 }, this);
    _comment->setObjectName(u"reviewFormComment"_s);
    // Set once here and not in rebuild(), which also runs on provider, language and theme changes
    // and would overwrite what the customer has typed.
    _comment->setText(_input.initialComment);
    column->addWidget(_comment);
    column->addSpacing(appspacing::xl);
    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, this);
    _submitButton->setObjectName(u"reviewFormSubmit"_s);
    _saving = new GuardedAction(this, _submitButton);
    column->addWidget(_submitButton);
}

void ReviewFormSheet::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const ReviewsProvider &provider = watch<ReviewsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool editing = _input.initialRating.has_value();
    _heading->setText(texts.t(editing ? u"edit_review"_s : u"leave_review"_s));
    _product->setText(_input.title);
    _stars->setValue(_rating);
    _comment->setLabel(texts.t(u"comment_optional"_s));
    _submitButton->setLabel(texts.t(editing ? u"update_review"_s : u"submit_review"_s));
    // The button shows loading for the provider's own work as well as for this form's submission,
    // so a reviews load in progress shows here too.
    _submitButton->setLoading(provider.isBusy() || _saving->isRunning());
}

QCoro::Task<> ReviewFormSheet::_submit()
{
    // The sheet can be closed while the request runs, so this pointer is tested after the
    // co_await, before any member is touched.
    QPointer self(this);
    ReviewsProvider *provider = &read<ReviewsProvider>();
    // What the request needs is copied into locals and captured by value. The closure never refers
    // to the form, so it stays valid when the sheet goes away first.
    const QString slug = _input.slug;
    const QString comment = _comment->text().trimmed();
    std::optional<QString> orderItemId = _input.orderItemId;
    // An empty order item id counts as none, so the provider does not receive a blank id as if it
    // were a real one.
    if (orderItemId && orderItemId->isEmpty())
        orderItemId.reset();
    const int rating = ProductReviewsScreen::clampedRating(_rating);
    const auto submit = [provider, slug, comment, orderItemId, rating] {
        return provider->submitReview(slug, comment, orderItemId, rating);
    };
    const bool sent = co_await _saving->run(submit);
    // A submission that was not sent ends here with the sheet still open, so the chosen stars and
    // the typed comment remain for another try.
    if (!self || !sent)
        co_return;
    // Completing the overlay with true ends the presentation that _showReviewSheet() is waiting
    // for.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
