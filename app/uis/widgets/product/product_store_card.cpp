/*
 * Lays out a store's logo, name and profile line in one row and makes the whole card tappable when
 * there is something to open. The constructor builds every part once, and setMerchant then fills
 * them and switches between logo and icon, and between link and plain card, so one card can serve
 * different stores in turn.
 */
#include "uis/widgets/product/product_store_card.h"

#include "classes/models/merchant/merchant_summary.h"
#include "toolkit/network_image.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProductStoreCard::ProductStoreCard(QWidget *parent)
    : AppCard(nullptr, Options {}, parent)
{
    setObjectName(u"productStore"_s);
    auto *store = new QWidget;
    auto *storeRow = new QHBoxLayout(store);
    storeRow->setContentsMargins(0, 0, 0, 0);
    storeRow->setSpacing(16);
    auto *logoBox = new QWidget(store);
    logoBox->setFixedSize(48, 48);
    auto *logoLayout = new QVBoxLayout(logoBox);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    _logo = new NetworkImage(logoBox);
    _logo->setRound(true);
    _logo->setFit(NetworkImage::Fit::cover);
    // Stands in when the image fails to load; _icon below is for a store that has no logo at all.
    _logo->setFailureView(new ToneIcon(u"storefront"_s, Tone::accent, 24));
    logoLayout->addWidget(_logo);
    // Shares the 48 by 48 box with the logo; setMerchant shows exactly one of them, so the text
    // beside it starts at the same place either way.
    _icon = new ToneIcon(u"storefront"_s, Tone::accent, 24, logoBox);
    logoLayout->addWidget(_icon, 0, Qt::AlignCenter);
    storeRow->addWidget(logoBox);
    auto *storeTexts = new QVBoxLayout;
    storeTexts->setSpacing(2);
    _name = themedlabel::create(TextRole::bodyLarge, u"productStoreName"_s, store, Tone::text);
    _name->setFont(themedlabel::weighted(_name->font(), QFont::Bold));
    storeTexts->addWidget(_name);
    auto *profileRow = new QHBoxLayout;
    profileRow->setSpacing(4);
    profileRow->addWidget(new ToneIcon(u"verified_user"_s, Tone::success, 14, store));
    _profile = themedlabel::create(TextRole::bodySmall, u"productStoreProfile"_s, store, Tone::muted);
    profileRow->addWidget(_profile, 1);
    storeTexts->addLayout(profileRow);
    storeRow->addLayout(storeTexts, 1);
    _visit = themedlabel::create(TextRole::bodyMedium, u"productVisitStore"_s, store, Tone::accent);
    _visit->setFont(themedlabel::weighted(_visit->font(), QFont::Bold));
    _visit->setWordWrap(false);
    storeRow->addWidget(_visit);
    _chevron = new ToneIcon(u"chevron_right"_s, Tone::accent, 20, store);
    _chevron->setMirrored(true);
    storeRow->addWidget(_chevron);
    setContent(store);
}

void ProductStoreCard::setMerchant(const MerchantSummary &merchant, const AppLocalizations &texts,
                                   std::function<void()> onOpen)
{
    const bool hasLogo = !merchant.logo.isEmpty();
    _logo->setVisible(hasLogo);
    _icon->setVisible(!hasLogo);
    // An empty address is not passed on; the image is hidden then and keeps its earlier one.
    if (hasLogo)
        _logo->setUrl(merchant.logo);
    _name->setText(merchant.localizedName(texts.locale()));
    // Done again for each name, from the card's own layout direction, since the name changes with
    // store and language.
    themedlabel::alignToStart(_name, layoutDirection());
    _profile->setText(texts.t(u"merchant_profile"_s));
    _visit->setText(texts.t(u"visit_store"_s));
    // Read before the move below: a moved-from std::function is left in an unspecified state and
    // could no longer tell whether there was an action.
    const bool link = bool(onOpen);
    setOnTap(std::move(onOpen));
    _visit->setVisible(link);
    _chevron->setVisible(link);
}
