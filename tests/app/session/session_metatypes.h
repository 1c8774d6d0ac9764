/*
 * Lets test data columns hold an AppRole value.
 */
#pragma once

#include "classes/enums/app_role.h"

#include <QMetaType>

Q_DECLARE_METATYPE(AppRole)
