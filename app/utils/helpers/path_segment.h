#pragma once

#include <QString>

// Puts an id or a slug into a REST or socket path as exactly one path segment:
// every character but the unreserved ones (letters, digits, "-", ".", "_", "~") is
// percent-encoded, so "/", "?", "#" and "%" in server or user data cannot change the
// address. An empty id (also one of blanks) and the dot segments "." and ".." are
// refused with std::invalid_argument before anything is sent.
//
//   co_await _client.getMap(QStringLiteral("orders/") + pathSegment(orderId) + u'/');
QString pathSegment(const QString &id);
