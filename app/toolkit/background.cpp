/*
 * Logs a failed task's text as an argument, so percent signs stay literal.
 */
#include "background.h"

#include <QDebug>

void Background::_log(const char *what)
{
    qWarning("background work failed: %s", what);
}
