/*
 * Builds the common pieces of the sign-in screens: page column, logo bar, labels, icons and a
 * centred scrolling column. The functions keep no state; they create widgets under the parent
 * given, or restyle a label passed in. Colours are applied apart from creation, through
 * setTextTone and setIcon, so a screen can call these again when its theme changes.
 */
#include "uis/screens/auth/auth_screen_style.h"

#include "toolkit/app_bar.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/widgets/common/app_bar_logo.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace authstyle {

// Relies on the look-up returning the key itself when it has no text. A translation that is equal
// to its key therefore also yields the fallback.
QString textOr(const AppLocalizations &texts, const QString &key, const QString &fallback)
{
    const QString text = texts.t(key);
    return text == key ? fallback : text;
}

// The screen must not have a layout yet, as Qt lets a widget hold just one.
QVBoxLayout *pageColumn(QWidget *screen)
{
    screen->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

AppBar *logoAppBar(QWidget *screen)
{
    auto *appBar = new AppBar({}, screen);
    appBar->setLeading(new AppBarLogo);
    return appBar;
}

QLabel *textLabel(const QString &objectName, TextRole role, Qt::Alignment alignment, QWidget *parent,
                  std::optional<QFont::Weight> weight)
{
    auto *label = new servertext::CappedLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    const QFont styled = AppTheme::textStyle(role).font;
    // Starts from a default font and sets size and weight alone, so the family is left to the one
    // the label inherits.
    QFont font;
    // A font sized in points reports a pixel size of -1, which must not be passed on; its point
    // size is used then.
    if (styled.pixelSize() > 0)
        font.setPixelSize(styled.pixelSize());
    else
        font.setPointSizeF(styled.pointSizeF());
    font.setWeight(weight.value_or(styled.weight()));
    label->setFont(font);
    return label;
}

void setTextTone(QLabel *label, Tone tone, qreal opacity)
{
    themedlabel::setTone(label, tone, opacity);
}

QLabel *iconLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new servertext::CappedLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The pixmap is drawn for the label's pixel ratio and in a fixed colour, so a new colour needs
// another call. The label is fixed to `size` in logical pixels.
void setIcon(QLabel *label, const QString &name, const QColor &color, int size)
{
    label->setPixmap(appicons::pixmap(name, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
}

// Returns the scroll area and hands back through `column` the inner layout the caller fills;
// whatever `column` pointed to before is overwritten.
QScrollArea *centredScrollColumn(int maxWidth, const QMargins &margins, QVBoxLayout *&column, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *content = new QWidget;
    content->setObjectName(u"scrollContent"_s);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(margins);
    row->setSpacing(0);

    auto *holder = new QWidget(content);
    holder->setObjectName(u"scrollColumn"_s);
    holder->setMaximumWidth(maxWidth);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretches above and below centre a short column in a tall window; no alignment
    // flags, so the wrapped texts' height-for-width reaches the scroll area.
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(1);
    column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addLayout(column);
    outer->addStretch(1);

    // The holder takes the width first, up to its maximum, and the two side stretches share the
    // rest. With maxWidth 400, no margins and 1000 pixels available, the column is 400 wide with
    // 300 on either side; in a narrower window it fills the width.
    row->addStretch(0);
    row->addWidget(holder, 1);
    row->addStretch(0);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace authstyle
