#pragma once

#include <QString>
#include <QtGlobal>

class AppLocalizations;

// Counts worded by the grammar of each language. A count's row in the translation table
// holds its plural forms ("items_count": {"one": "@count item", "other": "@count
// items"}): Arabic has six (zero, one, two, few: 3 to 10, many: 11 to 99, other),
// Kurdish and English two (one, other).
//
//   _count->setText(countText(texts, u"items_count"_s, cart.items.size()));

// The text of `key` for `count` in the form the language asks for, with "@count" replaced
// by the number in Western digits. A form the language lacks gives its "other" text; a
// key without forms its one text.
QString countText(const AppLocalizations &texts, const QString &key, qint64 count);

// The plural form ("zero", "one", "two", "few", "many", "other") that `count` takes in
// `language`.
QString pluralCategory(const QString &language, qint64 count);
