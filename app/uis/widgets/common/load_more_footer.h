#pragma once

#include <QWidget>
#include <optional>

class PagingState;
class ProgressSpinner;
class QLabel;
class QPushButton;

// The end of a list loaded page by page: a "load_more" button while the server has a
// further page, a small spinner in its place while that page is on its way, and, after a
// failed further page, the error text in red with a "retry" button. Both buttons raise
// loadMoreRequested(). With nothing to show it takes no room.
//
//   _footer = new LoadMoreFooter;
//   _list->setFooter(_footer);
//   connect(_footer, &LoadMoreFooter::loadMoreRequested, this, [this] { detach(_products->loadMore()); });
//   ...in rebuild():
//   _footer->follow(*_products);
//
// Parts: "loadMoreButton", "loadMoreSpinner", "loadMoreError", "loadMoreRetry".
class LoadMoreFooter : public QWidget
{
    Q_OBJECT

public:
    explicit LoadMoreFooter(QWidget *parent = nullptr);

    void setState(bool hasMore, bool loadingMore, const std::optional<QString> &error);
    // setState from a paged list: its has-more flag, its further-page flag and error.
    void follow(const PagingState &paging);

Q_SIGNALS:
    void loadMoreRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _applyLook();

    QPushButton *_button = nullptr;
    ProgressSpinner *_spinner = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_retry = nullptr;
};
