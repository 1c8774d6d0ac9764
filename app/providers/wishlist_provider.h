#pragma once

#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

class LocalStorageService;

// The customer's saved products, kept on this device only as a set of product slugs
// (never sent to the server). The set keeps the order of insertion in memory; the store
// holds it sorted. It empties itself when the signed-in user signs out: the root view
// calls updateSignedIn() on every change of the session. Nothing is caught: a failure
// of the preferences store surfaces from the operation that reads or writes.
class WishlistProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    // `signedIn`: whether a user is signed in now. The root view starts initialize() at once.
    WishlistProvider(LocalStorageService &localStorage, bool signedIn, QObject *parent = nullptr);

    // The saved slugs in the order they were added (or read back). A new list after every
    // change, never the same one changed.
    const QStringList &slugs() const { return _slugs; }
    bool contains(const QString &slug) const { return _members.contains(slug); }

    // Reads the stored list. A clearing made meanwhile wins (the read is dropped); a
    // toggle made meanwhile is applied on top of what was read and stored again.
    QCoro::Task<> initialize();
    // Adds the slug when absent, removes it when present; the screens see the change
    // before it is stored.
    QCoro::Task<> toggle(QString slug);
    // Empties the wishlist; a read still under way is dropped.
    QCoro::Task<> clear();

    // The session changed: a signed-in user who is gone now signed out, and the wishlist
    // is emptied. Signing in or browsing as a guest keeps what the device holds.
    void updateSignedIn(bool signedIn);

private:
    // Adds `slug` to the set (its order and its members) when absent, takes it out when present.
    static void _toggle(QStringList &slugs, QSet<QString> &members, const QString &slug);
    QCoro::Task<> _persist();

    LocalStorageService &_localStorage;
    QStringList _slugs;
    // The members of _slugs, for lookups: thousands of saved products are asked about
    // once per tile and per rebuild.
    QSet<QString> _members;
    bool _signedIn;
    // Advanced by every load and every clearing; a load adopts its result only while it
    // is still the latest.
    quint64 _loadGeneration = 0;
    // The generation of the read under way, 0 when none runs, and the slugs toggled while
    // it runs (in order), replayed on what it reads.
    quint64 _runningLoad = 0;
    QStringList _toggledDuringLoad;
};
