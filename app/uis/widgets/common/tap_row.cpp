/*
 * Builds a row that acts as one button, and a checkable form of it with a switch at its end. The
 * labels and the ToneIcons let the mouse through, so clicks on them land on the row itself. The
 * trailing widget and the chevron share the end of the row and are not shown together.
 */
#include "uis/widgets/common/tap_row.h"

#include "toolkit/toggle_switch.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TapRow::TapRow(QWidget *parent)
    : TapWidget(parent)
{
    setObjectName(u"tapRow"_s);
    setVeilRadius(appradius::chip);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The texts wrap, so a narrower row can be taller; this and hasHeightForWidth() tell the
    // parent layout to ask for a height per width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    _row = new QHBoxLayout(this);
    _row->setContentsMargins(appspacing::sm, appspacing::sm, appspacing::sm, appspacing::sm);
    _row->setSpacing(appspacing::md);

    _icon = new ToneIcon({}, Tone::accent, 24, this);
    _icon->setObjectName(u"tapRowIcon"_s);
    _icon->setFixedSize(40, 40);
    _icon->hide();
    _row->addWidget(_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = themedlabel::create(TextRole::titleSmall, u"tapRowTitle"_s, this, Tone::text);
    _subtitle = themedlabel::create(TextRole::bodySmall, u"tapRowSubtitle"_s, this, Tone::muted);
    _subtitle->hide();
    for (QLabel *label : { _title, _subtitle }) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    _row->addLayout(texts, 1);

    _chevron = new ToneIcon(u"chevron_right"_s, Tone::muted, 24, this);
    _chevron->setObjectName(u"tapRowChevron"_s);
    _chevron->setMirrored(true);
    _row->addWidget(_chevron, 0, Qt::AlignVCenter);
    _align();
}

void TapRow::setLeadingIcon(const QString &name, Tone tone)
{
    _icon->setName(name);
    _icon->setTone(tone);
    _icon->setVisible(!name.isEmpty());
}

void TapRow::setTitle(const QString &title)
{
    _title->setText(title);
}

void TapRow::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

void TapRow::setTrailing(QWidget *trailing)
{
    // Without this, passing the current widget again would schedule it for deletion and then put
    // it back in the row.
    if (trailing == _trailing)
        return;
    if (_trailing) {
        _row->removeWidget(_trailing);
        // deleteLater() waits for the event loop, so the old widget is hidden now to keep it from
        // showing beside the new one.
        _trailing->hide();
        _trailing->deleteLater();
    }
    _trailing = trailing;
    if (_trailing) {
        _trailing->setParent(this);
        _row->addWidget(_trailing, 0, Qt::AlignVCenter);
        _trailing->show();
    }
    _chevron->setVisible(!_trailing);
}

void TapRow::setChevronShown(bool shown)
{
    // A trailing widget wins: the chevron stays hidden even when asked for.
    _chevron->setVisible(shown && !_trailing);
}

bool TapRow::hasHeightForWidth() const
{
    return true;
}

int TapRow::heightForWidth(int width) const
{
    return _row->totalHeightForWidth(width);
}

void TapRow::_align()
{
    // Texts start at the start edge of the layout, whatever their own script.
    themedlabel::alignToStart(_title, layoutDirection());
    themedlabel::alignToStart(_subtitle, layoutDirection());
}

void TapRow::changeEvent(QEvent *event)
{
    // The alignment is an absolute side, so a flipped layout needs it set again.
    if (event->type() == QEvent::LayoutDirectionChange)
        _align();
    TapWidget::changeEvent(event);
}

SwitchRow::SwitchRow(QWidget *parent)
    : TapRow(parent)
{
    setObjectName(u"switchRow"_s);
    setCheckable(true);
    setAccessibleRole(QAccessible::CheckBox);
    auto *toggle = new ToggleSwitch;
    toggle->setObjectName(u"switchRowSwitch"_s);
    // The row acts; the switch shows.
    toggle->setInteractive(false);
    _switch = toggle;
    // The row becomes the switch's parent and hides the chevron.
    setTrailing(toggle);
    // One way only: the row's state drives the switch, so the switch follows clicks and
    // setChecked() alike.
    connect(this, &QAbstractButton::toggled, toggle, &QAbstractButton::setChecked);
}
