/*
 * Turns a status code into a mood through the status vocabulary, and a mood into a tone.
 */
#include "uis/widgets/common/status_tone.h"

Tone statusMoodTone(StatusMood mood)
{
    switch (mood) {
    case StatusMood::done:
        return Tone::success;
    case StatusMood::waitingOnOthers:
        return Tone::accent;
    case StatusMood::inProgress:
        return Tone::warning;
    case StatusMood::failed:
        return Tone::danger;
    }
    // Reached only by a value outside the four moods above.
    return Tone::warning;
}

Tone statusCodeTone(StatusKind kind, const QString &code)
{
    return statusMoodTone(statusvocabulary::mood(kind, code));
}
