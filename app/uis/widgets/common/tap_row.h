#pragma once

#include "toolkit/design_tokens.h"
#include "toolkit/tap_widget.h"

class QHBoxLayout;
class QLabel;
class ToneIcon;

// A settings-like row that acts as one button: an optional leading icon in a tone, a
// title over an optional subtitle, and at the end a chevron (mirrored in right-to-left
// layouts) or a widget of the caller's. Hover, press and focus show the toolkit's veil;
// Tab reaches it, Enter and Space act, and assistive technology reads the title and
// subtitle and presses it as a click. Colours are tones set once, so rebuild() sets only
// the texts. Parts "tapRowIcon", "tapRowTitle", "tapRowSubtitle", "tapRowChevron".
//
//   auto *row = new TapRow(this);
//   row->setLeadingIcon(u"lock_outline"_s);
//   connect(row, &TapRow::clicked, this, [this] { navigator().pushNamed(u"/change-password"_s); });
//   ...rebuild(): row->setTitle(texts.t(u"change_password"_s));
class TapRow : public TapWidget
{
    Q_OBJECT

public:
    explicit TapRow(QWidget *parent = nullptr);

    // An icon of the icon font; an empty name removes it.
    void setLeadingIcon(const QString &name, Tone tone = Tone::accent);
    void setTitle(const QString &title);
    // An empty subtitle is not shown.
    void setSubtitle(const QString &subtitle);
    // Replaces the chevron with `trailing` (the row owns it); nullptr brings the chevron back.
    void setTrailing(QWidget *trailing);
    void setChevronShown(bool shown);

    QLabel *titleLabel() const { return _title; }
    QLabel *subtitleLabel() const { return _subtitle; }
    ToneIcon *leadingIcon() const { return _icon; }
    QWidget *trailing() const { return _trailing; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _align();

    QHBoxLayout *_row = nullptr;
    ToneIcon *_icon = nullptr;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    ToneIcon *_chevron = nullptr;
    QWidget *_trailing = nullptr;
};

// A row that switches something on and off as a whole: the title and subtitle, and at
// the end a switch showing the state. A click anywhere on it, Enter or Space switch it;
// assistive technology reads it as a check box named by its title. Connect clicked(bool)
// for the user's changes; setChecked() sets it from data.
//
//   _theme = new SwitchRow(this);
//   _theme->setLeadingIcon(u"dark_mode"_s);
//   connect(_theme, &SwitchRow::clicked, this, [this] { read<ThemeProvider>().toggle(); });
//   ...rebuild(): _theme->setChecked(theme.isDark());
class SwitchRow : public TapRow
{
    Q_OBJECT

public:
    explicit SwitchRow(QWidget *parent = nullptr);

    // The switch at the end: a picture of the row's state.
    QAbstractButton *switchButton() const { return _switch; }

private:
    QAbstractButton *_switch = nullptr;
};
