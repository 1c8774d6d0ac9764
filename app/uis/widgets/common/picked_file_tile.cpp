/*
 * Lays out an icon, a name and a close button in one row and paints a tinted, rounded background
 * behind them. setFile drives everything that varies with the file: the name, the icon and whether
 * the tile shows. A click on the close button just emits removeRequested; the tile keeps its file
 * until the owner calls setFile again.
 */
#include "uis/widgets/common/picked_file_tile.h"

#include "toolkit/button_styles.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Judges by the last suffix alone, in lower case, without opening the file: "Scan.JPG" counts as a
// picture, "photo.png.zip" does not.
bool isPicture(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png" || suffix == u"webp" || suffix == u"gif"
        || suffix == u"heic" || suffix == u"bmp";
}

} // namespace

PickedFileTile::PickedFileTile(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"pickedFileTile"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(appspacing::md, appspacing::xs, appspacing::xs, appspacing::xs);
    row->setSpacing(appspacing::sm);
    _icon = new ToneIcon(u"insert_drive_file"_s, Tone::accent, 20, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    _name = new ElidedTextLabel(this);
    _name->setObjectName(u"pickedFileName"_s);
    _name->setMaximumLines(1);
    _name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _name->setFont(AppTheme::textStyle(TextRole::bodyMedium).font);
    _name->setTone(Tone::text);
    // A file name reads in its own direction: "scan_front.jpg" stays whole in Arabic.
    row->addWidget(_name, 1);
    _remove = new QToolButton(this);
    _remove->setObjectName(u"pickedFileRemove"_s);
    _remove->setFocusPolicy(Qt::TabFocus);
    ButtonStyles::icon(_remove, 36);
    _remove->setIconSize(QSize(18, 18));
    connect(_remove, &QToolButton::clicked, this, &PickedFileTile::removeRequested);
    row->addWidget(_remove, 0, Qt::AlignVCenter);
    _restyle();
    // No file is set yet. The explicit hide also keeps the tile hidden when its parent is shown;
    // setFile lifts it.
    hide();
}

void PickedFileTile::setFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    _name->setText(name);
    _icon->setName(isPicture(name) ? u"image"_s : u"insert_drive_file"_s);
    // Visibility follows the name, not the path, so a path ending in a slash, which has no file
    // name, hides the tile just as an empty one does.
    setVisible(!name.isEmpty());
}

// Read back from the label, as the tile stores neither name nor path; a caller that needs the full
// path must keep it.
QString PickedFileTile::fileName() const
{
    return _name->text();
}

void PickedFileTile::_restyle()
{
    _remove->setIcon(appicons::icon(u"close"_s, toneColor(Tone::muted)));
    _remove->setToolTip(AppLocalizations::of(this).t(u"remove"_s));
}

void PickedFileTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(toneColor(Tone::accent), 0.2), 1));
    painter.setBrush(toneColor(Tone::warmTint));
    // The 1-pixel pen is centred on the outline, so the half-pixel inset keeps the whole stroke
    // inside the widget instead of clipping its outer half.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), appradius::chip, appradius::chip);
}

void PickedFileTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        _restyle();
    QWidget::changeEvent(event);
}

// Redone on show because the tile is built before it is necessarily in its final place, and the
// tooltip's language is looked up from this widget.
void PickedFileTile::showEvent(QShowEvent *event)
{
    _restyle();
    QWidget::showEvent(event);
}
