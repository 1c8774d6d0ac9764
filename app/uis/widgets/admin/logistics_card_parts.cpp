/*
 * Small helpers that give the logistics cards the same labels, card frame, time text and status
 * chips. They keep no state; each works on the widgets or values passed in.
 */
#include "uis/widgets/admin/logistics_card_parts.h"

#include "toolkit/pill.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/date_format.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace logisticscards {

QLabel *label(TextRole role, const QString &name, QWidget *parent, Tone tone, bool wrap)
{
    QLabel *shown = themedlabel::create(role, name, parent, tone);
    shown->setWordWrap(wrap);
    return shown;
}

QWidget *inCard(QWidget *self, QWidget *content, AppCard::Options options)
{
    // Installs a layout on self, so call this once per widget and only where self has no layout
    // yet.
    auto *layout = new QVBoxLayout(self);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new AppCard(content, options, self);
    layout->addWidget(card);
    return card;
}

QString timeText(const std::optional<QDateTime> &time, const AppLocalizations &texts)
{
    // A missing time gives the translated "not_available" text, so callers need no check.
    return time ? DateFormat::format(*time, DateFormat::Pattern::monthDayYearTime)
                : texts.t(u"not_available"_s);
}

void toneChip(Pill *chip, const QString &text, Tone tone)
{
    chip->setText(text);
    chip->setTone(tone);
    chip->setBackgroundOpacity(0.08);
}

} // namespace logisticscards
