/*
 * Maps a status string to a tone by exact, case-sensitive comparison: "paid" gives success, while
 * "Paid" falls through to warning.
 */
#include "uis/widgets/admin/logistics_status.h"

using namespace Qt::Literals::StringLiterals;

Tone logisticsStatusTone(const QString &status)
{
    if (status == u"delivered" || status == u"completed" || status == u"paid")
        return Tone::success;
    if (status == u"failed" || status == u"canceled")
        return Tone::danger;
    if (status == u"assigned" || status == u"accepted" || status == u"pending")
        return Tone::accent;
    return Tone::warning;
}
