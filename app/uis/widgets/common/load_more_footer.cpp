#include "uis/widgets/common/load_more_footer.h"

#include "toolkit/paged_list.h"
#include "toolkit/progress_spinner.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LoadMoreFooter::LoadMoreFooter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"loadMoreFooter"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(0);

    _button = new QPushButton(this);
    _button->setObjectName(u"loadMoreButton"_s);
    _button->setProperty("buttonStyle", u"outlined"_s);
    _button->setCursor(Qt::PointingHandCursor);
    connect(_button, &QPushButton::clicked, this, &LoadMoreFooter::loadMoreRequested);
    column->addWidget(_button, 0, Qt::AlignHCenter);

    _spinner = new ProgressSpinner(18, this);
    _spinner->setObjectName(u"loadMoreSpinner"_s);
    column->addWidget(_spinner, 0, Qt::AlignHCenter);

    _error = themedlabel::create(TextRole::bodyMedium, u"loadMoreError"_s, this);
    _error->setAlignment(Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(_error);

    _retry = new QPushButton(this);
    _retry->setObjectName(u"loadMoreRetry"_s);
    _retry->setProperty("buttonStyle", u"text"_s);
    _retry->setCursor(Qt::PointingHandCursor);
    connect(_retry, &QPushButton::clicked, this, &LoadMoreFooter::loadMoreRequested);
    column->addSpacing(8);
    column->addWidget(_retry, 0, Qt::AlignHCenter);

    setState(false, false, std::nullopt);
}

void LoadMoreFooter::setState(bool hasMore, bool loadingMore, const std::optional<QString> &error)
{
    _button->setVisible(hasMore && !loadingMore);
    _spinner->setVisible(hasMore && loadingMore);
    _error->setVisible(error.has_value());
    _retry->setVisible(error.has_value());
    if (error)
        _error->setText(*error);
    // A footer not yet placed stays out of sight rather than opening as a window.
    if (parentWidget())
        setVisible(hasMore || error.has_value());
    _applyLook();
}

void LoadMoreFooter::follow(const PagingState &paging)
{
    // A further page is asked for only while the server announced one, so the spinner
    // shows with the button's place.
    setState(paging.hasMore(), paging.isLoadingMore(), paging.loadMoreError());
}

void LoadMoreFooter::_applyLook()
{
    // Texts and colours of the language and theme in force now: screens call setState
    // from rebuild(), which runs again after either changes.
    const AppLocalizations texts = AppLocalizations::of(this);
    _button->setText(texts.t(u"load_more"_s));
    _retry->setText(texts.t(u"retry"_s));
    _spinner->setColor(AppPalette::current().gold);
    themedlabel::setColor(_error, AppPalette::current().error);
}

void LoadMoreFooter::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        _applyLook();
    QWidget::changeEvent(event);
}
