#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Where a list that a holder reads page by page stands: the pages taken, whether the
// server announced another, the further page on its way and its failure. Every first page
// starts a new reading, so a further page asked under an older one is dropped when it comes
// (its page number belongs to another list). Only the holder writes it.
class PageCursor
{
public:
    int pages() const { return _pages; }
    bool hasMore() const { return _hasMore; }
    bool isLoadingMore() const { return _loadingMore; }
    // The failure of the last further page (the pages read stay as they were), none after
    // a success or a new reading.
    const std::optional<QString> &moreError() const { return _moreError; }
    bool canLoadMore() const { return _hasMore && !_loadingMore; }

    // A first page taken, with or without another after it.
    void restart(bool hasMore)
    {
        _pages = 1;
        _hasMore = hasMore;
        _loadingMore = false;
        _moreError.reset();
        ++_reading;
    }
    // Nothing read (a new user).
    void clear()
    {
        restart(false);
        _pages = 0;
    }
    // A further page is asked for: the reading it belongs to.
    quint64 beginMore()
    {
        _loadingMore = true;
        _moreError.reset();
        return _reading;
    }
    // Its answer, or its failure's text; false (and nothing changed) when a newer reading
    // began meanwhile.
    bool tookMore(quint64 reading, bool hasMore)
    {
        if (reading != _reading)
            return false;
        _loadingMore = false;
        ++_pages;
        _hasMore = hasMore;
        return true;
    }
    bool failedMore(quint64 reading, QString text)
    {
        if (reading != _reading)
            return false;
        _loadingMore = false;
        _moreError = std::move(text);
        return true;
    }

private:
    int _pages = 0;
    bool _hasMore = false;
    bool _loadingMore = false;
    std::optional<QString> _moreError;
    quint64 _reading = 0;
};
