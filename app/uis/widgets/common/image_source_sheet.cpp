/*
 * Offers two rows to tap and completes the overlay around it with the string of the tapped one.
 * build() makes and wires the rows without titles, and rebuild() fills these in through _camera
 * and _gallery, so build() has to run first.
 */
#include "uis/widgets/common/image_source_sheet.h"

#include "providers/locale_provider.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ImageSourceSheet::ImageSourceSheet(QString namePrefix, QWidget *parent)
    : Screen(parent)
    , _prefix(std::move(namePrefix))
{
    setObjectName(_prefix + u"Sheet"_s);
}

void ImageSourceSheet::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::lg, 0, appspacing::lg, appspacing::lg);
    layout->setSpacing(appspacing::sm);
    const auto row = [&](const QString &name, const QString &icon, const QString &source) {
        auto *made = new TapRow(this);
        made->setObjectName(name);
        made->setLeadingIcon(icon);
        // `source` is captured by value, since the parameter refers to a temporary that is gone
        // once the row is made. The overlay is looked up at the tap; outside one, a tap does
        // nothing.
        connect(made, &TapRow::clicked, this, [this, source] {
            if (ModalOverlay *overlay = ModalOverlay::of(this))
                overlay->complete(source);
        });
        layout->addWidget(made);
        return made;
    };
    _camera = row(_prefix + u"Camera"_s, u"photo_camera"_s, u"camera"_s);
    _gallery = row(_prefix + u"Gallery"_s, u"photo_library"_s, u"gallery"_s);
}

void ImageSourceSheet::rebuild()
{
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _camera->setTitle(texts.t(u"take_photo"_s));
    _gallery->setTitle(texts.t(u"pick_from_library"_s));
}
