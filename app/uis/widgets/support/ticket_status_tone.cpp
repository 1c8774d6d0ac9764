/*
 * Compares the code exactly, case included, so "Open" gets accentStrong like any unknown status.
 */
#include "uis/widgets/support/ticket_status_tone.h"

Tone ticketStatusTone(const QString &status)
{
    if (status == QLatin1String("open"))
        return Tone::warning;
    if (status == QLatin1String("resolved"))
        return Tone::success;
    if (status == QLatin1String("closed"))
        return Tone::muted;
    return Tone::accentStrong;
}
