/*
 * Shows the top of a product page: title, details of the product's kind, price, pay-later pill and
 * rating. The constructor makes all rows without data, and setProduct fills them, handing the rows
 * that depend on the kind to _showTypeDetails. Both can run again for another product or language,
 * because each optional row is shown or hidden anew. The widget decides nothing about reviews; its
 * button just passes the click on as a signal.
 */
#include "uis/widgets/product/product_headline.h"

#include "classes/models/catalog/product_detail.h"
#include "toolkit/pill.h"
#include "toolkit/server_text.h"
#include "toolkit/star_row.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/product/fabric_color_swatch.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

ProductHeadline::ProductHeadline(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _title = themedlabel::create(TextRole::headlineSmall, u"productTitle"_s, this, Tone::text);
    column->addWidget(_title);
    _swatch = new FabricColorSwatch({}, 40, true, this);
    // Replaces the name the swatch gives itself, so it is found here under "productSwatch".
    _swatch->setObjectName(u"productSwatch"_s);
    column->addSpacing(12);
    column->addWidget(_swatch, 0, Qt::AlignLeading);
    _pattern = themedlabel::create(TextRole::bodyMedium, u"productPattern"_s, this, Tone::accent);
    _pattern->setFont(themedlabel::weighted(_pattern->font(), QFont::Bold));
    column->addWidget(_pattern);
    _sponge = themedlabel::create(TextRole::bodyMedium, u"productSponge"_s, this, Tone::accent);
    _sponge->setFont(themedlabel::weighted(_sponge->font(), QFont::Bold));
    column->addWidget(_sponge);
    _collection = themedlabel::create(TextRole::bodySmall, u"productCollection"_s, this, Tone::muted);
    // The gap of 8 is part of the label and disappears with it when there is no collection; the
    // spacers between the rows stay.
    _collection->setContentsMargins(0, 8, 0, 0);
    column->addWidget(_collection);
    column->addSpacing(12);
    _price = themedlabel::create(TextRole::headlineSmall, u"productPrice"_s, this, Tone::accent);
    _price->setFont(themedlabel::weighted(_price->font(), QFont::ExtraBold));
    column->addWidget(_price);
    _debt = new Pill({}, this);
    _debt->setObjectName(u"productDebt"_s);
    _debt->setTone(Tone::accent);
    _debt->setBackgroundTone(Tone::accentStrong, 0.14);
    _debt->setBold(true);
    // This space remains when the pill is hidden, so price and rating are then 12 + 16 = 28 apart.
    column->addSpacing(12);
    column->addWidget(_debt, 0, Qt::AlignLeading);

    column->addSpacing(16);
    auto *ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(appspacing::sm);
    _stars = new StarRow(this);
    _stars->setObjectName(u"productStars"_s);
    _stars->setStarSize(18);
    _stars->setSpacing(2);
    ratingRow->addWidget(_stars);
    _rating = themedlabel::create(TextRole::bodySmall, u"productRating"_s, this, Tone::muted);
    _rating->setWordWrap(false);
    ratingRow->addWidget(_rating);
    ratingRow->addStretch(1);
    _seeReviews = new QPushButton(this);
    _seeReviews->setObjectName(u"productSeeReviews"_s);
    _seeReviews->setProperty("buttonStyle", u"text"_s);
    _seeReviews->setCursor(Qt::PointingHandCursor);
    connect(_seeReviews, &QPushButton::clicked, this, &ProductHeadline::reviewsRequested);
    ratingRow->addWidget(_seeReviews);
    column->addLayout(ratingRow);
}

// The price comes from the caller and not from the product; the product supplies just the
// currency. It goes through the same money formatting as on the tiles.
void ProductHeadline::setProduct(const ProductDetail &product, qint64 price, bool payLater,
                                 const AppLocalizations &texts)
{
    const QString language = texts.locale();
    // A title is cut to a line's length: a headline of thousands of characters would
    // cost every layout of the page.
    _title->setText(servertext::line(product.localizedTitle(language)));
    // Done at every call, since the layout direction may have changed with the language.
    themedlabel::alignToStart(_title, layoutDirection());
    _showTypeDetails(product, texts);

    // The unit price, in the product's own currency.
    _price->setText(MoneyFormatter::format(price, product.currency, language));
    _debt->setVisible(payLater);
    _debt->setText(texts.t(u"sell_on_debt_available"_s));

    // The stars show whole steps and the text beside them one decimal: an average of 3.6 gives
    // four stars and "3.6". The bound keeps a value outside 0 to 5 from reaching the star row.
    const double roundedRating = std::round(product.ratingAvg);
    _stars->setValue(qBound(0.0, roundedRating, 5.0));
    _rating->setText(QString::number(product.ratingAvg, 'f', 1) + u" ("_s
                     + QString::number(product.ratingCount) + u")"_s);
    _seeReviews->setText(texts.t(u"see_reviews"_s));
}

// A row needs both the matching type and its details, so at most one of the three kinds is shown
// and the details are read without further checks. An unknown type hides them all.
void ProductHeadline::_showTypeDetails(const ProductDetail &product, const AppLocalizations &texts)
{
    const bool fabric = product.productType == u"fabric"_s && product.fabricDetails;
    const bool balloon = product.productType == u"balloon_press"_s && product.balloonPressDetails;
    const bool sponge = product.productType == u"sponge"_s && product.spongeDetails;
    // Depends on the details and not on the code: a fabric with an empty or unreadable code still
    // shows its dot, in the fallback colour.
    _swatch->setVisible(fabric);
    if (fabric)
        _swatch->setColorCode(product.fabricDetails->colorCode);
    _pattern->setVisible(balloon);
    if (balloon)
        _pattern->setText(bidicontrols::labelled(texts.t(u"pattern_code_label"_s),
                                                 product.balloonPressDetails->patternCode));
    _sponge->setVisible(sponge);
    if (sponge) {
        // The length is shown for every sponge with details; the grade follows after a bullet when
        // it is not empty.
        QString line = texts.t(u"default_length_label"_s)
                           .replace(u"@count"_s, QString::number(product.spongeDetails->defaultLengthCm));
        if (!product.spongeDetails->grade.isEmpty())
            line
                += u" • "_s + bidicontrols::labelled(texts.t(u"grade_label"_s), product.spongeDetails->grade);
        _sponge->setText(line);
    }
    // Fabrics and balloon press products can belong to a collection; for other kinds this stays
    // empty and the row is hidden.
    std::optional<ProductCollection> collection;
    if (fabric)
        collection = product.fabricDetails->collection;
    else if (balloon)
        collection = product.balloonPressDetails->collection;
    // Treats a collection without a name as none, so the label does not stand there with nothing
    // after it.
    collection = collection && !collection->name.isEmpty() ? collection : std::nullopt;
    _collection->setVisible(collection.has_value());
    if (collection)
        _collection->setText(bidicontrols::labelled(texts.t(u"collection_label"_s), collection->name));
}
