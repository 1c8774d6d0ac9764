#pragma once

#include <QStringList>
#include <QWidget>

class AppLocalizations;
class CardStrip;
class NetworkImage;

// The pictures of a product page: the chosen one large in a rounded frame (a picture
// icon when there is none) and, from two pictures on, a row of thumbnails under it;
// a tap on a thumbnail asks for that picture (the page decides and shows it again).
// Parts: "productImage", "productImagePlaceholder", "productThumbnails" with
// "productThumbnail" tiles.
class ProductGallery : public QWidget
{
    Q_OBJECT

public:
    explicit ProductGallery(QWidget *parent = nullptr);

    // `pictures` in their order, `index` the one shown large (kept within them); without
    // pictures the cover shows, without a cover the placeholder.
    void setPictures(const QStringList &pictures, const QString &cover, int index,
                     const AppLocalizations &texts);

Q_SIGNALS:
    void pictureChosen(int index);

private:
    NetworkImage *_image = nullptr;
    QWidget *_placeholder = nullptr;
    CardStrip *_thumbnails = nullptr;
};
