/*
 * The order lives in a list and membership in a set, and the two are changed together. A read of
 * the store can overlap with toggles and clearings, which is why loads carry a generation and
 * toggles made meanwhile are recorded. Listeners are notified before the store is written.
 */
#include "providers/wishlist_provider.h"

#include "services/storage/local_storage_service.h"
#include "utils/helpers/detach.h"

#include <algorithm>

WishlistProvider::WishlistProvider(LocalStorageService &localStorage, bool signedIn, QObject *parent)
    : ChangeNotifier(parent)
    , _localStorage(localStorage)
    , _signedIn(signedIn)
{ }

void WishlistProvider::_toggle(QStringList &slugs, QSet<QString> &members, const QString &slug)
{
    if (members.remove(slug)) {
        slugs.removeOne(slug);
    } else {
        members.insert(slug);
        slugs.append(slug);
    }
}

QCoro::Task<> WishlistProvider::initialize()
{
    // Counting up first makes the first generation 1, which leaves 0 free to mean that no read
    // runs.
    const quint64 generation = ++_loadGeneration;
    _runningLoad = generation;
    _toggledDuringLoad.clear();
    QStringList stored;
    try {
        stored = co_await _localStorage.getWishlist();
    } catch (...) {
        // A newer load may own the marker by now, and toggles must go on being recorded for it.
        if (_runningLoad == generation)
            _runningLoad = 0;
        throw;
    }
    if (generation != _loadGeneration)
        co_return;
    _runningLoad = 0;

    QStringList adopted;
    QSet<QString> members;
    for (const QString &slug : std::as_const(stored)) {
        // A repeated slug keeps its first place: a, b, a becomes a, b. A second copy would outlive
        // a removal, which takes out one entry.
        if (!members.contains(slug)) {
            members.insert(slug);
            adopted.append(slug);
        }
    }
    const QStringList toggledMeanwhile = std::exchange(_toggledDuringLoad, {});
    // With a and b read, and a then c toggled meanwhile, the result is b, c.
    for (const QString &slug : toggledMeanwhile)
        _toggle(adopted, members, slug);
    _slugs = std::move(adopted);
    _members = std::move(members);
    notifyListeners();
    // The toggles were stored without what the read brought; store the merge.
    if (!toggledMeanwhile.isEmpty())
        co_await _persist();
}

QCoro::Task<> WishlistProvider::toggle(QString slug)
{
    // A copy of the list taken before keeps what it held (the list is shared until changed).
    _toggle(_slugs, _members, slug);
    if (_runningLoad != 0)
        _toggledDuringLoad.append(slug);
    notifyListeners();
    co_await _persist();
}

QCoro::Task<> WishlistProvider::clear()
{
    ++_loadGeneration;
    _runningLoad = 0;
    _toggledDuringLoad.clear();
    _slugs = QStringList();
    _members = QSet<QString>();
    notifyListeners();
    co_await _localStorage.persistWishlist(QStringList());
}

void WishlistProvider::updateSignedIn(bool signedIn)
{
    // Only the step from signed in to signed out counts; a repeated call with false empties
    // nothing again.
    const bool signedOut = _signedIn && !signedIn;
    _signedIn = signedIn;
    if (signedOut)
        detach(clear(), "emptying the wishlist at sign-out");
}

QCoro::Task<> WishlistProvider::_persist()
{
    QStringList sorted = _slugs;
    // Ascending by character codes, as the stored form is defined.
    std::sort(sorted.begin(), sorted.end());
    co_await _localStorage.persistWishlist(sorted);
}
