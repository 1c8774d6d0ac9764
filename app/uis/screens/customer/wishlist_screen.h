#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

class AppBar;
class PageStates;
class QLabel;
class RecordGrid;

// The products saved with a heart on this device, as product tiles with their number,
// or an invitation to browse the categories. The wishlist is a set of slugs; the
// catalogue turns them into products (from its cache, or one request per missing
// product). A product taken out with its heart leaves at once, without a request; the
// products are loaded again only when the saved set itself changed since the last load,
// so a product that no longer exists is not asked for again and again.
// Parts: "wishlistGrid", "wishlistCount", "wishlistLoading", "wishlistEmpty" with its
// action "wishlistBrowse".
class WishlistScreen : public Screen
{
    Q_OBJECT

public:
    explicit WishlistScreen(QWidget *parent = nullptr);

    // Loads started so far (the first one, refreshes and the set's changes).
    int loadCount() const { return _loads; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadWishlist();

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RecordGrid *_grid = nullptr;
    QLabel *_count = nullptr;
    // The saved set (sorted) that the last load asked for; none before the first one.
    std::optional<QStringList> _loadedFor;
    bool _reloadScheduled = false;
    int _loads = 0;
};
