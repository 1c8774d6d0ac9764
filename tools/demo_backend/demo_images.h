#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// A PNG made from a key alone (same key, same bytes): a soft two-colour pattern whose
// colours and kind (stripes, checks, dots, waves) come from a hash of the key.
// `rest` is "<key>.png" (for the "/media/generated/" prefix); anything else gives empty.
QByteArray generatedPng(const QString &rest);

} // namespace demo
