/*
 * Maps a request's status to its label and tone, with the same cases in both so that words and
 * colour agree; matching is case-sensitive, and an empty status counts as waiting.
 */
#include "uis/widgets/order/order_request_status.h"

using namespace Qt::Literals::StringLiterals;

namespace orderrequeststatus {

QString label(const QString &status)
{
    if (status == u"responded")
        return u"تم الرد"_s;
    if (status == u"closed")
        return u"مغلق"_s;
    return u"قيد الانتظار"_s;
}

Tone tone(const QString &status)
{
    if (status == u"responded")
        return Tone::success;
    if (status == u"closed")
        return Tone::muted;
    return Tone::warning;
}

} // namespace orderrequeststatus
