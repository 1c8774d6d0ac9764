#pragma once

#include <QList>

// One page of a list that the server hands out page by page, as a provider's paging
// operation returns it: the page's entries and whether the server announced another
// page after it.
//
//   QCoro::Task<ListPage<ProductSummary>> productsForMerchant(QString slug, int page);
template<typename T> struct ListPage
{
    QList<T> items;
    bool hasMore = false;
};
