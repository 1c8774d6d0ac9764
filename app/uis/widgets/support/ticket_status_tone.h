#pragma once

#include "toolkit/design_tokens.h"

#include <QString>

// The colour of a support ticket's status on the ticket list and the ticket's page:
// amber while open (waiting on the support team), green once resolved, grey when
// closed, gold for any other status ("in_progress" among them).
Tone ticketStatusTone(const QString &status);
