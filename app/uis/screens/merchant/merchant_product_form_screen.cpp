/*
 * Builds the merchant's product form and turns its input into one create or update call on
 * MerchantProvider. build() makes the widgets once, and rebuild() then writes labels, visibility,
 * choices and the button state from the members and the providers, so a handler changes a member
 * and asks for a rebuild. firstFrame() starts the catalogue and collection loads and, in edit
 * mode, fills the form through _prefill(), directly or after _loadRecord(). _submit() checks the
 * input, collects it in a MerchantProductInput and runs _send() through the guard. The coroutines
 * hold a QPointer to the page, because it can be closed while they wait.
 */
#include "uis/screens/merchant/merchant_product_form_screen.h"

#include "classes/models/catalog/product_detail.h"
#include "providers/catalog_provider.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "services/network/api_exception.h"
#include "toolkit/app_bar.h"
#include "toolkit/chip.h"
#include "toolkit/drop_down.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/segmented_control.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/whole_number_input.h"
#include "uis/widgets/product/fabric_color_swatch.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The product form's type, grade and code labels and two of its messages are the
// store's own Arabic texts, shown the same in every language.
struct Choice
{
    // Plain UTF-16 pointers keep the tables constexpr; both texts become a QString where the chips
    // are made and compared. This one is what goes into the product input, and it also ends the
    // chip's object name.
    const char16_t *value;
    const char16_t *label;
};
// The order matters: rebuild() pairs chip i with entry i, so the chips must be made from this
// table in sequence.
constexpr std::array<Choice, 4> productTypes { {
    { u"standard", u"منتج عادي" },
    { u"fabric", u"قماش / اقمشة" },
    { u"balloon_press", u"بالون برس" },
    { u"sponge", u"إسفنج" },
} };
// Paired with the grade chips by index, in the same way as the types.
constexpr std::array<Choice, 4> spongeGrades { {
    { u"extra", u"إكسترا" },
    { u"short", u"قصير" },
    { u"excellent_1", u"مميز 1" },
    { u"excellent_2", u"مميز 2" },
} };
const auto typeCaptionText = u"نوع المنتج"_s;
const auto colorCodeLabel = u"كود اللون (مثال: FF5733)"_s;
const auto colorCodeHelp = u"أدخل كود الألوان بصيغة hex بدون # (مثال: FF5733)"_s;
const auto colorCodeMessage = u"كود اللون مطلوب ويجب أن يكون hex صحيح (مثال: FF5733)"_s;
const auto patternCodeLabel = u"كود الباترن (مثال: SR001)"_s;
const auto patternCodeMessage = u"كود الباترن مطلوب لمنتجات البالون برس"_s;
const auto collectionCaptionText = u"المجموعة (اختياري)"_s;
const auto collectionPickLabel = u"اختر مجموعة موجودة"_s;
const auto noCollectionLabel = u"بدون مجموعة"_s;
const auto newCollectionLabel = u"أو أضف مجموعة جديدة بالاسم"_s;
const auto newCollectionHint = u"مثال: Collection 2210-13"_s;
const auto lengthLabel = u"الطول الافتراضي (سم)"_s;
const auto gradeCaptionText = u"الدرجة / النوع (اختياري)"_s;

// A bold section heading. The weight is applied to the font the label already has, so the size of
// its text role is kept.
QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *label = themedlabel::create(TextRole::titleSmall, name, parent, Tone::text);
    label->setFont(themedlabel::weighted(label->font(), QFont::Bold));
    label->setText(text);
    return label;
}

// A text field of the form; a one-line field moves on to the next with Enter.
AppTextField *productFormField(const QString &name, AppTextField::Options options, QWidget *parent)
{
    // A field that sets its own action keeps it. The two descriptions have maxLines 3, so they are
    // left without one and Enter does not move on from them.
    if (options.inputAction == AppTextField::InputAction::none && options.maxLines == 1)
        options.inputAction = AppTextField::InputAction::next;
    auto *made = new AppTextField(std::move(options), parent);
    made->setObjectName(name);
    return made;
}

// Makes one group of fields that rebuild() can show or hide as a whole. The layout comes back
// through the second argument, which is written without a test and so must not be null.
QWidget *column(QWidget *parent, QVBoxLayout **layout)
{
    auto *box = new QWidget(parent);
    *layout = new QVBoxLayout(box);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(appspacing::md);
    return box;
}

} // namespace

// _prefilled reads the member and not the parameter, which has been moved from by then. This
// relies on _productId being declared before _prefilled in the class. Without an id there is
// nothing to wait for, so the form starts as filled.
MerchantProductFormScreen::MerchantProductFormScreen(std::optional<QString> productId, QWidget *parent)
    : Screen(parent)
    , _productId(std::move(productId))
    , _prefilled(!_productId)
{
    setObjectName(u"merchantProductFormScreen"_s);
}

QString MerchantProductFormScreen::cleanColorCode(const QString &typed)
{
    // Trimming comes first, so " #FF5733 " gives "FF5733", while "# FF5733" keeps its inner space
    // and then fails isValidColorCode().
    return typed.trimmed().remove(u'#');
}

bool MerchantProductFormScreen::isValidColorCode(const QString &code)
{
    // Only the lengths a colour dot can show: 3 digits (doubled) or 6.
    static const QRegularExpression hex(u"^(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})$"_s);
    // The expression is static, so it is built once. "F53" and "FF5733" match; "FF57" and an empty
    // code do not.
    return hex.match(code).hasMatch();
}

// Creates the widgets with their fixed Arabic texts; texts that depend on the language are left to
// rebuild(). The order of the _build calls is the order on the page, and the groups for one type
// sit between the type chips and the titles.
void MerchantProductFormScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    _states = new PageStates(this);
    _states->setPartNames(u"merchantProductForm"_s);
    // A retry runs the same load as the first opening, which also clears _recordMissing so that
    // the page goes back to waiting.
    _states->setOnRetry([this] { detach(_loadRecord()); });
    layout->addWidget(_states, 1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"merchantProductFormScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl);
    auto *form = new QWidget(page);
    // On a wide window the form stops growing at 720 pixels.
    form->setMaximumWidth(720);
    outer->addWidget(form);
    auto *lines = new QVBoxLayout(form);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(appspacing::lg);

    lines->addWidget(_buildNotice(form));
    _buildCategoryAndType(form, lines);
    lines->addWidget(_buildFabric(form));
    lines->addWidget(_buildBalloon(form));
    lines->addWidget(_buildCollection(form));
    lines->addWidget(_buildSponge(form));
    _buildTextsAndPrice(form, lines);
    _buildSubmit(form, lines);

    // Set after the form has its layout and children, as QScrollArea needs the widget's layout to
    // be in place at this call. The scroll area owns the page from here on.
    scroll->setWidget(page);
    _states->setContent(scroll);
}

// Makes the card without its message; rebuild() sets the text in the current language and decides
// whether the card shows.
AppCard *MerchantProductFormScreen::_buildNotice(QWidget *form)
{
    // The notice of a store that may not add products.
    auto *noticeContent = new QWidget;
    auto *noticeLayout = new QVBoxLayout(noticeContent);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    _noticeText = themedlabel::create(TextRole::bodyLarge, u"merchantProductFormNoticeText"_s, noticeContent,
                                      Tone::danger);
    _noticeText->setFont(themedlabel::weighted(_noticeText->font(), QFont::Bold));
    noticeLayout->addWidget(_noticeText);
    _notice = new AppCard(noticeContent, form);
    _notice->setObjectName(u"merchantProductFormNotice"_s);
    return _notice;
}

void MerchantProductFormScreen::_buildCategoryAndType(QWidget *form, QVBoxLayout *lines)
{
    // Category and type (create mode only).
    _category = new DropDown(form);
    _category->setObjectName(u"merchantProductFormCategory"_s);
    // An invalid value means that nothing is chosen and is kept as nullopt, which _submit()
    // refuses in create mode. No rebuild is requested, because no other part of the form depends
    // on the category.
    connect(_category, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _categoryId = value.isValid() ? std::optional(value.toString()) : std::nullopt;
    });
    lines->addWidget(_category);
    QVBoxLayout *typeLayout = nullptr;
    _typeBox = column(form, &typeLayout);
    _typeCaption = caption(u"merchantProductFormTypeCaption"_s, typeCaptionText, _typeBox);
    typeLayout->addWidget(_typeCaption);
    auto *typeChips = new QWidget(_typeBox);
    auto *typeFlow = new FlowLayout(typeChips, appspacing::sm, appspacing::sm);
    typeFlow->setContentsMargins(0, 0, 0, 0);
    for (const Choice &choice : productTypes) {
        const QString value = QString::fromUtf16(choice.value);
        auto *chip = new Chip(QString::fromUtf16(choice.label), typeChips);
        chip->setObjectName(u"merchantProductFormType_"_s + value);
        chip->setCheckable(true);
        // The value is captured by copy, since the loop variable is gone when the chip is clicked.
        connect(chip, &Chip::clicked, this, [this, value] { _setType(value); });
        typeFlow->addWidget(chip);
        // Appended in table order, which the index pairing in rebuild() depends on.
        _typeChips.append(chip);
    }
    typeLayout->addWidget(typeChips);
    lines->addWidget(_typeBox);
}

QWidget *MerchantProductFormScreen::_buildFabric(QWidget *form)
{
    // Fabric: the colour code with its live dot.
    QVBoxLayout *fabricLayout = nullptr;
    _fabricBox = column(form, &fabricLayout);
    auto *colorRow = new QHBoxLayout;
    colorRow->setSpacing(appspacing::md);
    // Each change of the text asks for a rebuild, because that is where the colour dot is parsed
    // again and shown or hidden.
    _colorCode = productFormField(u"merchantProductFormColorCode"_s,
                                  { .label = colorCodeLabel,
                                    .hint = u"FF5733"_s,
                                    .onChanged = [this](const QString &) { markNeedsRebuild(); } },
                                  _fabricBox);
    colorRow->addWidget(_colorCode, 1);
    _swatch = new FabricColorSwatch({}, 36, false, _fabricBox);
    _swatch->setObjectName(u"merchantProductFormSwatch"_s);
    colorRow->addWidget(_swatch, 0, Qt::AlignVCenter);
    fabricLayout->addLayout(colorRow);
    _colorHelp = themedlabel::create(TextRole::bodySmall, u"merchantProductFormColorHelp"_s, _fabricBox,
                                     Tone::muted);
    // Arabic in every language: a right-to-left line, also on an English page.
    _colorHelp->setText(bidicontrols::inDirection(colorCodeHelp, Qt::RightToLeft));
    fabricLayout->addWidget(_colorHelp);
    return _fabricBox;
}

QWidget *MerchantProductFormScreen::_buildBalloon(QWidget *form)
{
    // Balloon press: the pattern code.
    QVBoxLayout *balloonLayout = nullptr;
    _balloonBox = column(form, &balloonLayout);
    _patternCode
        = productFormField(u"merchantProductFormPatternCode"_s, { .label = patternCodeLabel }, _balloonBox);
    balloonLayout->addWidget(_patternCode);
    return _balloonBox;
}

QWidget *MerchantProductFormScreen::_buildCollection(QWidget *form)
{
    // The collection of a fabric or a balloon press: one listed, or a new name.
    QVBoxLayout *collectionLayout = nullptr;
    _collectionBox = column(form, &collectionLayout);
    _collectionCaption
        = caption(u"merchantProductFormCollectionCaption"_s, collectionCaptionText, _collectionBox);
    collectionLayout->addWidget(_collectionCaption);
    _collection = new DropDown(_collectionBox);
    _collection->setObjectName(u"merchantProductFormCollection"_s);
    _collection->setLabel(collectionPickLabel);
    // The entry without a collection carries an invalid QVariant, so choosing it clears the id.
    connect(_collection, &DropDown::valueChosen, this, [this](const QVariant &value) {
        _collectionId = value.isValid() ? std::optional(value.toString()) : std::nullopt;
        markNeedsRebuild();
    });
    collectionLayout->addWidget(_collection);
    // A name typed here wins over the collection chosen above; _submit() then sends the name
    // without the id.
    _collectionName
        = productFormField(u"merchantProductFormCollectionName"_s,
                           { .label = newCollectionLabel, .hint = newCollectionHint }, _collectionBox);
    collectionLayout->addWidget(_collectionName);
    return _collectionBox;
}

QWidget *MerchantProductFormScreen::_buildSponge(QWidget *form)
{
    // Sponge: default length and grade.
    QVBoxLayout *spongeLayout = nullptr;
    _spongeBox = column(form, &spongeLayout);
    _length = productFormField(u"merchantProductFormLength"_s,
                               { .label = lengthLabel, .keyboardType = AppTextField::KeyboardType::number },
                               _spongeBox);
    // A new sponge starts at 200 cm. In edit mode _prefill() replaces this with the stored length
    // when the product has sponge details.
    _length->setText(u"200"_s);
    spongeLayout->addWidget(_length);
    _gradeCaption = caption(u"merchantProductFormGradeCaption"_s, gradeCaptionText, _spongeBox);
    spongeLayout->addWidget(_gradeCaption);
    auto *gradeChips = new QWidget(_spongeBox);
    auto *gradeFlow = new FlowLayout(gradeChips, appspacing::sm, appspacing::sm);
    gradeFlow->setContentsMargins(0, 0, 0, 0);
    for (const Choice &choice : spongeGrades) {
        const QString value = QString::fromUtf16(choice.value);
        auto *chip = new Chip(QString::fromUtf16(choice.label), gradeChips);
        chip->setObjectName(u"merchantProductFormGrade_"_s + value);
        chip->setCheckable(true);
        // A chosen grade can be changed but not cleared.
        connect(chip, &Chip::clicked, this, [this, value] {
            // Clicking the chosen grade again stores the same value, and the rebuild sets the chip
            // back to checked.
            _grade = value;
            markNeedsRebuild();
        });
        gradeFlow->addWidget(chip);
        _gradeChips.append(chip);
    }
    spongeLayout->addWidget(gradeChips);
    return _spongeBox;
}

void MerchantProductFormScreen::_buildTextsAndPrice(QWidget *form, QVBoxLayout *lines)
{
    // Titles.
    _titleAr = productFormField(u"merchantProductFormTitleAr"_s, {}, form);
    lines->addWidget(_titleAr);
    _titleKu = productFormField(u"merchantProductFormTitleKu"_s, {}, form);
    lines->addWidget(_titleKu);

    // Currency and price.
    _currencyCaption = caption(u"merchantProductFormCurrencyCaption"_s, {}, form);
    lines->addWidget(_currencyCaption);
    // The first text of a segment is the value kept in _currency and sent; the second is what the
    // merchant reads.
    _currencyControl = new SegmentedControl(form);
    _currencyControl->setObjectName(u"merchantProductFormCurrency"_s);
    _currencyControl->setSegments({ { u"IQD"_s, u"IQD (دينار)"_s }, { u"USD"_s, u"USD ($)"_s } });
    connect(_currencyControl, &SegmentedControl::selectionChanged, this, [this] {
        // Exactly one currency is chosen at all times.
        _currency = _currencyControl->value().value_or(_currency);
        markNeedsRebuild();
    });
    lines->addWidget(_currencyControl);
    _price = productFormField(u"merchantProductFormPrice"_s,
                              { .keyboardType = AppTextField::KeyboardType::number }, form);
    lines->addWidget(_price);

    // Descriptions.
    _descriptionAr
        = productFormField(u"merchantProductFormDescriptionAr"_s, { .maxLines = 3, .minLines = 3 }, form);
    lines->addWidget(_descriptionAr);
    _descriptionKu
        = productFormField(u"merchantProductFormDescriptionKu"_s, { .maxLines = 3, .minLines = 3 }, form);
    lines->addWidget(_descriptionKu);
}

void MerchantProductFormScreen::_buildSubmit(QWidget *form, QVBoxLayout *lines)
{
    // The label is empty until the first rebuild(), which also replaces this handler with one that
    // depends on whether saving is allowed.
    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, form);
    _submitButton->setObjectName(u"merchantProductFormSubmit"_s);
    lines->addWidget(_submitButton);
    lines->addStretch(1);
    _saving = new GuardedAction(this, _submitButton);
    // The rebuild is needed at both the start and the end of a save, because the button's enabled
    // state is worked out from isRunning() there.
    connect(_saving, &GuardedAction::runningChanged, this, [this](bool running) {
        _submitButton->setLoading(running);
        markNeedsRebuild();
    });
}

// Adding is refused only when a known status has a merchant whose canAddProduct is false. With no
// status yet, or a status without a merchant, it is allowed, so a slow answer does not block the
// form. Editing does not depend on this permission.
bool MerchantProductFormScreen::_canAddProduct()
{
    if (isEditMode())
        return true;
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    return !status || !status->merchant || status->merchant->canAddProduct;
}

// Derives the visible state from the members and providers. It can run many times, so it must not
// write stored values into the text fields, or it would replace what the merchant is typing; that
// is left to _prefill().
void MerchantProductFormScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    // The provider's value is not used here; it is watched for its changes.
    watch<ThemeProvider>();
    const CatalogProvider &catalog = watch<CatalogProvider>();
    MerchantProvider &merchant = watch<MerchantProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool canAdd = _canAddProduct();

    _appBar->setTitle(texts.t(isEditMode() ? u"edit_product"_s : u"add_product"_s));
    // The product to edit comes with the catalogue's load; without it the form waits, or
    // says why it cannot be filled.
    const std::optional<QString> &loadError = merchant.loadError(MerchantProvider::Loaded::products);
    // Until a load has ended without the product, _recordMissing is false and busy is true, even
    // if the provider has not started yet. After that, busy follows the provider. A load that
    // worked but did not contain the product has no loadError, so the error text falls back to
    // "product_not_in_catalogue".
    _states->follow({ .hasData = !isEditMode() || _prefilled,
                      .busy = !_recordMissing || merchant.isBusy(),
                      .error = loadError ? loadError : texts.t(u"product_not_in_catalogue"_s) });

    _noticeText->setText(texts.t(u"add_product_disabled"_s));
    _notice->setVisible(!isEditMode() && !canAdd);

    _category->setVisible(!isEditMode());
    _typeBox->setVisible(!isEditMode());
    _category->setLabel(texts.t(u"category"_s));
    // The items are made again on each rebuild because their names depend on the language. The
    // choice survives since it is held in _categoryId and set again below.
    QList<DropDown::Item> categories;
    for (const CategoryModel &category : catalog.categories())
        categories.append({ category.id, category.localizedName(language) });
    _category->setItems(categories);
    _category->setValue(_categoryId ? QVariant(*_categoryId) : QVariant());
    for (int i = 0; i < _typeChips.size(); ++i)
        _typeChips.at(i)->setChecked(QString::fromUtf16(productTypes.at(i).value) == _type);

    const bool fabric = _type == u"fabric"_s;
    const bool balloon = _type == u"balloon_press"_s;
    _fabricBox->setVisible(fabric);
    _balloonBox->setVisible(balloon);
    _collectionBox->setVisible(fabric || balloon);
    _spongeBox->setVisible(_type == u"sponge"_s);

    // The typed text is cleaned as for saving, so "#FF5733" shows its dot too. While the text
    // cannot be parsed the dot is hidden and its last colour is left alone.
    const std::optional<QColor> color = FabricColorSwatch::parseColor(cleanColorCode(_colorCode->text()));
    _swatch->setVisible(color.has_value());
    if (color)
        _swatch->setColorCode(cleanColorCode(_colorCode->text()));

    // Types other than balloon press read the fabric list. For standard and sponge this has no
    // visible effect, because the whole collection group is hidden.
    const QList<ProductCollection> &collections
        = balloon ? merchant.balloonPressCollections() : merchant.fabricCollections();
    QList<DropDown::Item> collectionItems { { QVariant(), noCollectionLabel } };
    for (const ProductCollection &collection : collections)
        collectionItems.append({ collection.id, collection.name });
    _collection->setItems(collectionItems);
    // The entry without a collection is in the list in any case, so the test is on the provider's
    // collections. Without them just the name field remains.
    _collection->setVisible(!collections.isEmpty());
    // An id the list does not hold shows as no choice.
    const bool listed = _collectionId
        && std::any_of(collections.cbegin(), collections.cend(),
                       [this](const ProductCollection &c) { return c.id == *_collectionId; });
    // Only the display is emptied for an unlisted id; _collectionId itself stays. A stored
    // collection is therefore still sent when the list has not arrived, and appears as chosen once
    // it has.
    _collection->setValue(listed ? QVariant(*_collectionId) : QVariant());

    for (int i = 0; i < _gradeChips.size(); ++i)
        _gradeChips.at(i)->setChecked(QString::fromUtf16(spongeGrades.at(i).value) == _grade);

    _titleAr->setLabel(texts.t(u"arabic_title"_s));
    _titleKu->setLabel(texts.t(u"kurdish_title"_s));
    _currencyCaption->setText(texts.t(u"currency"_s));
    _currencyControl->setValue(_currency);
    // USD has its own label; another currency value gets the IQD one.
    _price->setLabel(texts.t(_currency == u"USD"_s ? u"base_price_usd"_s : u"base_price_iqd"_s));
    _descriptionAr->setLabel(texts.t(u"arabic_description"_s));
    _descriptionKu->setLabel(texts.t(u"kurdish_description"_s));
    _submitButton->setLabel(texts.t(isEditMode() ? u"save_changes"_s : u"create_product"_s));
    const bool ready = canAdd && _prefilled;
    // An empty function removes the handler while the form is not ready. During a save the handler
    // stays and the enabled state below blocks the button.
    _submitButton->setOnPressed(ready ? std::function<void()>([this] { detach(_submit()); })
                                      : std::function<void()>());
    _submitButton->setEnabled(ready && !_saving->isRunning());
}

void MerchantProductFormScreen::firstFrame()
{
    // Neither load is awaited, and their failures are not shown: without categories the
    // form cannot pass its category check, without collections only the name field shows.
    detach(read<CatalogProvider>().loadHome());
    detach(read<MerchantProvider>().loadCollections());
    if (!isEditMode())
        return;
    // When the provider already holds the product, the form is filled at once and no catalogue
    // load is started from here.
    if (const std::optional<ProductDetail> product = read<MerchantProvider>().productById(*_productId))
        _prefill(*product);
    else
        detach(_loadRecord());
}

// Loads the merchant's products and fills the form from the one with this id. Used in edit mode
// only, since _productId is dereferenced without a test.
QCoro::Task<> MerchantProductFormScreen::_loadRecord()
{
    QPointer self(this);
    // Cleared before the wait, so that a retry shows the page as busy and not as failed.
    _recordMissing = false;
    markNeedsRebuild();
    MerchantProvider &merchant = read<MerchantProvider>();
    co_await merchant.loadProducts();
    // The page may have been closed during the load. It may also have been filled by another load
    // in the meantime, and filling it again would overwrite what the merchant has typed since.
    if (!self || _prefilled)
        co_return;
    if (const std::optional<ProductDetail> product = merchant.productById(*_productId)) {
        _prefill(*product);
    } else {
        _recordMissing = true;
        markNeedsRebuild();
    }
}

// Copies the stored product into the fields and members, then opens the form by setting
// _prefilled. It overwrites the fields it sets, so it must run before the merchant starts typing.
void MerchantProductFormScreen::_prefill(const ProductDetail &product)
{
    _titleAr->setText(product.titleAr);
    _titleKu->setText(product.titleKu);
    // The English title and description have no field. They are kept here so that _submit() can
    // send them back.
    _titleEn = product.titleEn;
    _descriptionAr->setText(product.descriptionAr);
    _descriptionKu->setText(product.descriptionKu);
    _descriptionEn = product.descriptionEn;
    // The number is shown exactly as stored: 25000 appears as "25000" and is read back as 25000,
    // with no conversion for the currency.
    _price->setText(QString::number(product.basePriceMinor));
    if (product.fabricDetails) {
        _colorCode->setText(product.fabricDetails->colorCode);
        _collectionId = product.fabricDetails->collection
            ? std::optional(product.fabricDetails->collection->id)
            : std::nullopt;
    }
    if (product.balloonPressDetails) {
        _patternCode->setText(product.balloonPressDetails->patternCode);
        _collectionId = product.balloonPressDetails->collection
            ? std::optional(product.balloonPressDetails->collection->id)
            : std::nullopt;
    }
    if (product.spongeDetails) {
        _length->setText(QString::number(product.spongeDetails->defaultLengthCm));
        _grade = product.spongeDetails->grade;
    }
    // A product without a currency is treated as IQD, because the form needs one to be selected.
    _currency = product.currency.isEmpty() ? u"IQD"_s : product.currency;
    // Set directly and not through _setType(), which would drop the stored collection if the
    // collection lists were not loaded yet.
    _type = product.productType;
    _prefilled = true;
    markNeedsRebuild();
}

void MerchantProductFormScreen::_setType(const QString &type)
{
    if (type != _type) {
        _type = type;
        // A collection of the other kind (or any, for a type without collections) would
        // be sent with a product it cannot belong to.
        const MerchantProvider &merchant = read<MerchantProvider>();
        // The empty list stands for types without collections: none_of is true on it, so a chosen
        // collection is dropped.
        const QList<ProductCollection> none;
        const QList<ProductCollection> &allowed = type == u"fabric"_s ? merchant.fabricCollections()
            : type == u"balloon_press"_s                              ? merchant.balloonPressCollections()
                                                                      : none;
        // With a fabric collection chosen, a switch to balloon press clears the id unless that
        // list holds it too. Switching back does not restore it.
        if (_collectionId
            && std::none_of(allowed.cbegin(), allowed.cend(),
                            [this](const ProductCollection &c) { return c.id == *_collectionId; }))
            _collectionId.reset();
    }
    // Also needed when the type is unchanged, so that a click on the chosen chip leaves it
    // checked.
    markNeedsRebuild();
}

// Puts the server's messages on the fields by key. A key without an entry here, such as one for
// the category, marks no field.
void MerchantProductFormScreen::_showFieldErrors(const FieldErrors &errors)
{
    const std::pair<const char16_t *, AppTextField *> fields[] = {
        { u"title_ar", _titleAr },
        { u"title_ku", _titleKu },
        { u"base_price_minor", _price },
        { u"color_code", _colorCode },
        { u"pattern_code", _patternCode },
        { u"collection_name", _collectionName },
        { u"collection_id", _collectionName },
        { u"default_length_cm", _length },
        { u"description_ar", _descriptionAr },
        { u"description_ku", _descriptionKu },
    };
    for (const auto &[key, field] : fields) {
        const QStringList messages = errors.value(QString::fromUtf16(key));
        if (!messages.isEmpty())
            field->setError(messages.join(u' '));
    }
}

// Static and with its parameters by value, so the coroutine's frame holds its own copies. The
// request can then finish after the page, or the lambda that started it, is gone.
QCoro::Task<> MerchantProductFormScreen::_send(QPointer<MerchantProductFormScreen> self,
                                               MerchantProvider *provider, std::optional<QString> productId,
                                               MerchantProductInput input)
{
    try {
        if (productId)
            co_await provider->updateProduct(*productId, input);
        else
            co_await provider->createProduct(input);
    } catch (const ApiException &error) { // the fields show their errors; the guard shows the message
        if (self)
            self->_showFieldErrors(error.fieldErrors());
        // Thrown on so that the guard learns of the failure; swallowing it here would make a
        // refused save look like a successful one.
        throw;
    }
}

QCoro::Task<> MerchantProductFormScreen::_submit()
{
    QPointer self(this);
    // The conditions behind the button's state are tested again on the current values, because a
    // rebuild may still be pending when the button is pressed.
    if (!_prefilled || !_canAddProduct() || _saving->isRunning())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    // Errors from the last attempt, including the server's, are removed first; otherwise a
    // corrected field would still look wrong.
    for (AppTextField *field : { _titleAr, _titleKu, _price, _colorCode, _patternCode, _collectionName,
                                 _length, _descriptionAr, _descriptionKu })
        field->setError({});

    // The Kurdish title and both descriptions may stay empty; they are not checked here.
    if (_titleAr->text().trimmed().isEmpty() || _price->text().trimmed().isEmpty()) {
        showMessage(texts.t(u"title_base_price_required"_s), { .error = true });
        co_return;
    }
    // Edit mode is exempt because its category dropdown is hidden and _prefill() does not set a
    // category.
    if (!isEditMode() && !_categoryId) {
        showMessage(texts.t(u"choose_category_before_product"_s), { .error = true });
        co_return;
    }
    const QString colorCode = cleanColorCode(_colorCode->text());
    const bool fabric = _type == u"fabric"_s;
    const bool balloon = _type == u"balloon_press"_s;
    const bool sponge = _type == u"sponge"_s;
    if (fabric && !isValidColorCode(colorCode)) {
        _colorCode->setError(colorCodeMessage);
        showMessage(colorCodeMessage, { .durationMs = 4000, .error = true });
        co_return;
    }
    const QString patternCode = _patternCode->text().trimmed();
    if (balloon && patternCode.isEmpty()) {
        _patternCode->setError(patternCodeMessage);
        showMessage(patternCodeMessage, { .durationMs = 4000, .error = true });
        co_return;
    }
    const WholeNumberInput price = readWholeNumber(_price, { .min = 1 }, true, texts);
    // Both numbers are read before either result is tested, so a wrong price and a wrong length
    // are marked in the same attempt. For other types the default result has to count as valid, or
    // the test below would stop their saves.
    const WholeNumberInput length
        = sponge ? readWholeNumber(_length, { .min = 1 }, false, texts) : WholeNumberInput {};
    if (!price.valid || !length.valid)
        co_return;

    MerchantProductInput input;
    // Create mode has a category by now. In edit mode this is an empty string.
    input.categoryId = _categoryId.value_or(QString());
    input.titleAr = _titleAr->text().trimmed();
    input.titleKu = _titleKu->text().trimmed();
    input.titleEn = _titleEn.trimmed();
    input.descriptionAr = _descriptionAr->text().trimmed();
    input.descriptionKu = _descriptionKu->text().trimmed();
    input.descriptionEn = _descriptionEn.trimmed();
    // Dereferencing relies on the checks above: the price was typed and was read as valid.
    input.basePriceMinor = *price.value;
    input.currency = _currency;
    input.productType = _type;
    // Only the current type's values: another type's inputs keep their text but are not sent.
    if (fabric && !colorCode.isEmpty())
        input.colorCode = colorCode;
    if (balloon && !patternCode.isEmpty())
        input.patternCode = patternCode;
    if (fabric || balloon) {
        // With a collection chosen and "Collection 2210-13" typed, only the name is sent. Spaces
        // alone do not count as a name, so the chosen id is used then.
        const QString name = _collectionName->text().trimmed();
        if (!name.isEmpty())
            input.collectionName = name;
        else if (_collectionId && !_collectionId->isEmpty())
            input.collectionId = *_collectionId;
    }
    if (sponge) {
        // Passed on as read, so a length left empty stays without a value.
        input.defaultLengthCm = length.value;
        if (!_grade.isEmpty())
            input.grade = _grade;
    }

    // Captures copies and a QPointer, not the page itself, so the call does not depend on the page
    // staying open.
    const auto send = [self, provider = &read<MerchantProvider>(), id = _productId, input] {
        return _send(self, provider, id, input);
    };
    const bool saved = co_await _saving->run(send);
    // After a failed save the page stays open with its input. The self test comes first because
    // navigator() belongs to a page that may be gone.
    if (!self || !saved)
        co_return;
    navigator().pop();
}
