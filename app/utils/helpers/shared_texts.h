#pragma once

#include <QString>
#include <QtGlobal>

// While one lives on a thread, the texts that the JSON readers (JsonRead::text, textOrNone,
// media) read there share their storage with an equal text read before under it, instead
// of each holding a copy: the records of one long list repeat their statuses, currencies,
// store, places, products and pictures many times over. Scopes nest; the outermost one
// keeps the texts seen and forgets them when it ends. Only texts of up to `limit`
// characters are shared.
//
//     const SharedTexts sharing;
//     return readEach<OrderModel>(list);
class SharedTexts
{
public:
    SharedTexts();
    ~SharedTexts();
    SharedTexts(const SharedTexts &) = delete;
    SharedTexts &operator=(const SharedTexts &) = delete;

    static constexpr qsizetype limit = 512;

    // `text`, or the equal text seen before under this thread's scope (none: `text`).
    static QString share(QString text);

private:
    bool _outermost = false;
};
