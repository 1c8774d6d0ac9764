#pragma once

#include "uis/theme/app_theme.h"
#include "uis/widgets/common/app_card.h"

#include <QDateTime>
#include <QString>
#include <optional>

class AppLocalizations;
class Pill;
class QLabel;
class QWidget;

// The pieces the logistics cards (shipments, drivers, delivery companies, zones) are made of.
namespace logisticscards {

QLabel *label(TextRole role, const QString &name, QWidget *parent, Tone tone = Tone::text, bool wrap = true);
// Lays `content` out in a card filling `self`; returns the card.
QWidget *inCard(QWidget *self, QWidget *content, AppCard::Options options = {});
QString timeText(const std::optional<QDateTime> &time, const AppLocalizations &texts);
// A status in its tone on a tint of it, bordered by it.
void toneChip(Pill *chip, const QString &text, Tone tone);

} // namespace logisticscards
