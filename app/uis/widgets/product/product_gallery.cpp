/*
 * Shows a product's pictures as one large image with a strip of thumbnails under it. The gallery
 * keeps no chosen index: setPictures takes it from the caller and marks the matching thumbnail. A
 * tap on a thumbnail just emits pictureChosen, and the large picture changes when the owner calls
 * setPictures again with the new index.
 */
#include "uis/widgets/product/product_gallery.h"

#include "toolkit/network_image.h"
#include "toolkit/tap_widget.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QPainter>
#include <QVBoxLayout>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A rounded area in the warm tint: the frame of the main picture.
class GalleryPictureFrame : public QWidget
{
public:
    explicit GalleryPictureFrame(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::warmTint));
        // The same radius as the main picture's corners, so the tint and the picture share one
        // outline.
        painter.drawRoundedRect(QRectF(rect()), 28, 28);
    }
};

// One thumbnail: the picture with a gold border when it is the one shown large.
class GalleryThumbnail : public TapWidget
{
public:
    // Replaced at each binding, while the click connection in the constructor is made once; a
    // reused thumbnail thus reports its present index.
    std::function<void()> onChosen;

    explicit GalleryThumbnail(QWidget *parent = nullptr)
        : TapWidget(parent)
    {
        setObjectName(u"productThumbnail"_s);
        setFixedSize(76, 76);
        setCursor(Qt::PointingHandCursor);
        setVeilRadius(18);
        auto *layout = new QVBoxLayout(this);
        // Children are painted over their parent, so this margin keeps the picture off the border,
        // which is up to 2 wide. The picture's radius of 16 is the border's 18 less the margin.
        layout->setContentsMargins(2, 2, 2, 2);
        _image = new NetworkImage(this);
        _image->setFit(NetworkImage::Fit::cover);
        _image->setCornerRadius(16);
        layout->addWidget(_image);
        connect(this, &TapWidget::clicked, this, [this] {
            if (onChosen)
                onChosen();
        });
    }
    void bind(const QString &url, bool selected, const QString &name)
    {
        setAccessibleName(name);
        _image->setUrl(url);
        setSelected(selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TapWidget::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        const qreal width = selected ? 2 : 1;
        painter.setPen(QPen(toneColor(selected ? Tone::accent : Tone::line), width));
        painter.setBrush(Qt::NoBrush);
        // The inset of half the pen keeps the whole border inside the widget: at width 2 the path
        // lies 1 in and the line covers 0 to 2.
        painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 18,
                                18);
    }

private:
    NetworkImage *_image = nullptr;
};

} // namespace

ProductGallery::ProductGallery(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *frame = new GalleryPictureFrame(this);
    frame->setFixedHeight(280);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    _image = new NetworkImage(frame);
    _image->setObjectName(u"productImage"_s);
    _image->setFit(NetworkImage::Fit::cover);
    _image->setCornerRadius(28);
    _image->setFailureView(new ToneIcon(u"image"_s, Tone::accent, 48));
    frameLayout->addWidget(_image);
    // Stands for a product without any picture; the equal icon above is the failure view for an
    // address that does not load.
    _placeholder = new ToneIcon(u"image"_s, Tone::accent, 48, frame);
    _placeholder->setObjectName(u"productImagePlaceholder"_s);
    frameLayout->addWidget(_placeholder, 0, Qt::AlignCenter);
    column->addWidget(frame);

    _thumbnails = new CardStrip(this);
    _thumbnails->setObjectName(u"productThumbnails"_s);
    _thumbnails->setSpacing(12);
    _thumbnails->setFixedHeight(76);
    column->addSpacing(12);
    column->addWidget(_thumbnails);
}

void ProductGallery::setPictures(const QStringList &pictures, const QString &cover, int index,
                                 const AppLocalizations &texts)
{
    // The empty list is handled first, since its last index would be -1 and no valid range. With
    // three pictures, index 5 becomes 2 and -1 becomes 0.
    const int shownIndex = pictures.isEmpty() ? 0 : qBound(0, index, int(pictures.size()) - 1);
    const QString shown = pictures.isEmpty() ? cover : pictures.at(shownIndex);
    _image->setVisible(!shown.isEmpty());
    _placeholder->setVisible(shown.isEmpty());
    if (!shown.isEmpty())
        _image->setUrl(shown);
    _thumbnails->setVisible(pictures.size() >= 2);
    // With fewer than two pictures the strip is hidden and keeps its old thumbnails; they are
    // bound again when a longer list comes.
    if (pictures.size() < 2)
        return;
    // The position travels with the address, so a picture listed twice still gives two thumbnails
    // with their own index, and one of them is marked.
    QList<std::pair<QString, int>> thumbs;
    for (int i = 0; i < pictures.size(); ++i)
        thumbs.append({ pictures.at(i), i });
    // The count is filled in once and the index for each thumbnail on a copy, as replace changes
    // the string itself. The third of four gets 4 for @count and 3 for @index.
    const QString pictureName
        = texts.t(u"picture_of_count"_s).replace(u"@count"_s, QString::number(pictures.size()));
    _thumbnails->setRecords<GalleryThumbnail>(
        thumbs, [this, shownIndex, pictureName](GalleryThumbnail &thumb, const std::pair<QString, int> &pic) {
            thumb.bind(pic.first, pic.second == shownIndex,
                       QString(pictureName).replace(u"@index"_s, QString::number(pic.second + 1)));
            // Copies the index, because `pic` is a reference that need not outlast this call.
            thumb.onChosen = [this, i = pic.second] { Q_EMIT pictureChosen(i); };
        });
}
