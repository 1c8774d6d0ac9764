#pragma once

#include "classes/enums/status_vocabulary.h"
#include "toolkit/design_tokens.h"

#include <QString>

// The colour of a status wherever it is shown, so one status looks the same on every
// page: done in success green, waiting on others in accent gold, in progress in warning
// amber, failed in danger red.
Tone statusMoodTone(StatusMood mood);

// The colour of a status code of a kind (an unknown code takes its kind's default).
//   chip->setTone(statusCodeTone(StatusKind::shipment, shipment.currentStatus));
Tone statusCodeTone(StatusKind kind, const QString &code);
