/*
 * Shows the merchant's products as cards and runs the uploads started from them. The products stay
 * with MerchantProvider; what the screen holds itself is the uploads on their way, image tiles in
 * _uploads and video product ids in _videoUploads, both keyed by product id. build() makes the
 * widgets once, and rebuild() fills them from the provider and joins the uploads to their products
 * through _fillCard(). A card's action comes back to the screen as a detached coroutine, which
 * changes that upload state and calls markNeedsRebuild() to show it. Because such a coroutine can
 * outlast the screen, those that go on after a wait check a QPointer first.
 */
#include "uis/screens/merchant/merchant_products_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "services/platform/file_picker.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/screens/merchant/merchant_product_form_screen.h"
#include "uis/screens/merchant/variant_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/image_source_sheet.h"
#include "uis/widgets/common/load_more_footer.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/merchant_product_card.h"
#include "utils/localization/app_localizations.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Handed to FilePicker::pickImage(); the screen does no encoding of its own.
constexpr int imageQuality = 85;

QLabel *sheetTitle(const QString &name, QWidget *parent)
{
    QLabel *title = themedlabel::create(TextRole::titleLarge, name, parent, Tone::text);
    title->setFont(themedlabel::weighted(title->font(), QFont::Bold));
    return title;
}

// The alternative text of a picked picture. Closes with the text trimmed (may be
// empty); dismissing it gives none and nothing is uploaded.
class ImageAltTextSheet : public Screen
{
public:
    ImageAltTextSheet() { setObjectName(u"merchantImageAltSheet"_s); }

protected:
    // The texts are left out here: rebuild() sets them, so a change of language reaches a sheet
    // that is already open.
    void build() override
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
        layout->setSpacing(appspacing::lg);
        _title = sheetTitle(u"merchantImageAltTitle"_s, this);
        layout->addWidget(_title);
        _alt = new AppTextField({ .inputAction = AppTextField::InputAction::done,
                                  .onSubmitted = [this](const QString &) { _finish(); } },
                                this);
        _alt->setObjectName(u"merchantImageAltText"_s);
        layout->addWidget(_alt);
        _upload = new PrimaryButton(
            {}, [this] { _finish(); }, this);
        _upload->setObjectName(u"merchantImageAltUpload"_s);
        layout->addWidget(_upload);
    }
    void rebuild() override
    {
        watch<LocaleProvider>();
        const AppLocalizations texts = AppLocalizations::of(this);
        _title->setText(texts.t(u"upload_product_image"_s));
        _alt->setLabel(texts.t(u"alt_text"_s));
        _upload->setLabel(texts.t(u"upload_image"_s));
    }

private:
    // Shared by the Done key and the upload button, so both close the sheet with the same value: "
    // red shoe " gives "red shoe". Without an overlay around the sheet there is nothing to
    // complete and the call does nothing.
    void _finish()
    {
        if (ModalOverlay *overlay = ModalOverlay::of(this))
            overlay->complete(_alt->text().trimmed());
    }

    QLabel *_title = nullptr;
    AppTextField *_alt = nullptr;
    PrimaryButton *_upload = nullptr;
};

} // namespace

MerchantProductsScreen::MerchantProductsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantProductsScreen"_s);
}

void MerchantProductsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _states = new PageStates(this);
    _states->setPartNames(u"merchantProducts"_s);
    // The retry goes through the list's refresh, which runs the handler set below, so a retry and
    // a pull to refresh share the one path through _load(). _list is still null on this line; the
    // lambda reads it when it is called.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"merchantProductsList"_s);
    _list->setSpacing(appspacing::lg);
    // Room at the bottom for the floating button over the last card.
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, 96));
    _list->setRefreshHandler([this] { return _load(); });

    auto *noticeContent = new QWidget;
    auto *noticeLayout = new QVBoxLayout(noticeContent);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    _noticeText = themedlabel::create(TextRole::bodyLarge, u"merchantProductsNoticeText"_s, noticeContent,
                                      Tone::danger);
    _noticeText->setFont(themedlabel::weighted(_noticeText->font(), QFont::Bold));
    noticeLayout->addWidget(_noticeText);
    _notice = new AppCard(noticeContent);
    _notice->setObjectName(u"merchantProductsNotice"_s);
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, appspacing::lg);
    headerLayout->addWidget(_notice);
    _list->setHeader(header);
    // The next page as the list's end comes into sight; the footer's button and retry too.
    _more = new LoadMoreFooter;
    _more->setObjectName(u"merchantProductsMore"_s);
    _list->setFooter(_more);
    // Nearing the end, the footer's button and its retry share this call. The result isn't
    // awaited: the footer's state is set from the provider's page cursor in rebuild().
    const auto more = [this] { detach(read<MerchantProvider>().loadMoreProducts()); };
    connect(_list, &RecordList::nearEnd, this, more);
    connect(_more, &LoadMoreFooter::loadMoreRequested, this, more);
    _states->setContent(_list);
    _states->addAction(_list->refreshAction());

    // A child of the screen that is in no layout, so it can float over the list. _placeAddButton()
    // has to give it its place.
    _add = new QPushButton(this);
    _add->setObjectName(u"merchantProductsAdd"_s);
    _add->setProperty("buttonStyle", u"elevated"_s);
    // The permission is read again at the click, since it may have changed after the button was
    // last enabled.
    connect(_add, &QPushButton::clicked, this, [this] {
        if (_canAddProduct())
            _openProductForm(std::nullopt);
    });
}

// A status that hasn't been loaded, or one without a merchant, counts as allowed; adding is
// blocked just when a known merchant has canAddProduct false. That keeps the notice hidden while
// nothing is known yet.
bool MerchantProductsScreen::_canAddProduct()
{
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    return !status || !status->merchant || status->merchant->canAddProduct;
}

// Runs again after a change to a watched provider and after markNeedsRebuild(), so it must give
// the same result however often it is called. It starts no load and no upload; it copies the
// present state into the widgets.
void MerchantProductsScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    const bool dark = watch<ThemeProvider>().isDark();
    MerchantProvider &merchant = watch<MerchantProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool canAdd = _canAddProduct();

    _add->setText(texts.t(u"add_product"_s));
    _add->setIcon(appicons::icon(u"add"_s, buttonink::of(_add)));
    _add->setEnabled(canAdd);
    // The text and icon must be set before this, because the size hint used for the placing
    // depends on them. A language with a longer label would otherwise leave the button at its old
    // width.
    _add->adjustSize();
    _placeAddButton();
    _noticeText->setText(texts.t(u"add_product_disabled"_s));
    _list->header()->setVisible(!canAdd);

    const QList<ProductDetail> &products = merchant.products();
    // A store that may not add products gets the reason as the empty state's message in place of
    // the usual invitation. The action is still passed in, and is disabled below.
    const PageStates::State state = _states->follow(
        { .hasData = !products.isEmpty(),
          .busy = merchant.isBusy(),
          .started = merchant.hasStarted(MerchantProvider::Loaded::products),
          .error = merchant.loadError(MerchantProvider::Loaded::products),
          .empty = { .icon = u"inventory_2"_s,
                     .titleKey = u"no_products_yet"_s,
                     .messageKey = canAdd ? u"merchant_products_empty_message"_s : u"add_product_disabled"_s,
                     .actionKey = u"create_product"_s,
                     .onAction = [this] {
                         if (_canAddProduct())
                             _openProductForm(std::nullopt);
                     } } });
    // The action button is looked up after follow() has run, and may be null, so both the state
    // and the pointer are tested.
    if (state == PageStates::State::empty && _states->emptyAction())
        _states->emptyAction()->setEnabled(canAdd);
    const PageCursor &pages = merchant.productsPages();
    _more->setState(pages.hasMore(), pages.isLoadingMore(), pages.moreError());

    // The cards take the provider's list as it is (no copy per product, however many the
    // store holds); a card's uploads join its product when it comes into sight. They are
    // part of the context, so a change to them binds the cards in sight again.
    QHash<QString, QList<PendingProductImage>> pending;
    // Turns the uploads into what a card draws: the id for retry and remove, the file name without
    // its folder ("/tmp/a.jpg" becomes "a.jpg") and the failed flag. A product whose last failed
    // tile was removed keeps an empty list in _uploads. It is skipped, or its key would make the
    // context differ from one without uploads though no tile is shown.
    for (auto entry = _uploads.cbegin(); entry != _uploads.cend(); ++entry) {
        if (entry.value().isEmpty())
            continue;
        QList<PendingProductImage> &tiles = pending[entry.key()];
        for (const Upload &upload : entry.value())
            tiles.append({ upload.id, QFileInfo(upload.path).fileName(), upload.failed });
    }
    QPointer<MerchantProductsScreen> self(this);
    // The binder may run later than this rebuild, when a card scrolls into sight, so it owns
    // copies of the texts and upload state and holds the screen by QPointer. Whatever else changes
    // a card's look belongs in the tuple at the end: language and theme are there because a change
    // to them leaves the products themselves as they were.
    _list->setRecords<MerchantProductCard>(
        products,
        [self, texts, pending, videos = _videoUploads](MerchantProductCard &card,
                                                       const ProductDetail &product) {
            const MerchantProductRow row { .product = product,
                                           .uploads = pending.value(product.id),
                                           .videoUploading = videos.contains(product.id) };
            _fillCard(self, card, row, texts);
        },
        std::tuple(language, dark, pending, _videoUploads));
}

// Static, so that the screen is reached through the guarded pointer alone. The id is copied out
// because the row is a local of the binder and is gone by the time an action is clicked.
void MerchantProductsScreen::_fillCard(QPointer<MerchantProductsScreen> self, MerchantProductCard &card,
                                       const MerchantProductRow &row, const AppLocalizations &texts)
{
    const QString id = row.product.id;
    MerchantProductCard::Actions actions;
    actions.uploadImage = [self, id] {
        if (self)
            detach(self->_pickAndUploadImage(id));
    };
    actions.uploadVideo = [self, id] {
        if (self)
            detach(self->_pickAndUploadVideo(id));
    };
    actions.edit = [self, id] {
        if (self)
            self->_openProductForm(id);
    };
    actions.addVariant = [self, id] {
        if (self)
            detach(self->_showAddVariantSheet(id));
    };
    actions.editVariant = [self, id](const ProductVariantModel &variant) {
        if (self)
            detach(self->_showEditVariantSheet(id, variant));
    };
    actions.retryUpload = [self, id](int uploadId) {
        if (self)
            detach(self->_runUpload(id, uploadId));
    };
    actions.removeUpload = [self, id](int uploadId) {
        if (!self)
            return;
        QList<Upload> &uploads = self->_uploads[id];
        // The failed flag is tested as well as the id, so a tile whose upload is running stays.
        // Removing it would drop the entry that _runUpload() looks up when the upload ends.
        uploads.removeIf([uploadId](const Upload &upload) { return upload.id == uploadId && upload.failed; });
        self->markNeedsRebuild();
    };
    card.setProduct(row, texts, std::move(actions));
}

void MerchantProductsScreen::firstFrame()
{
    // A tab shown again soon after shows what is held; a pull to refresh loads.
    if (!read<MerchantProvider>().productsAreFresh())
        detach(_list->refresh());
}

QCoro::Task<> MerchantProductsScreen::_load()
{
    // Nothing of the screen is touched after the wait: it may be gone by then.
    co_await read<MerchantProvider>().loadProducts();
}

void MerchantProductsScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    _placeAddButton();
}

// Keeps the button in the bottom corner at the end of the reading direction. In a screen 400 wide,
// a button 120 wide with a margin of 16 would stand at x = 264, and at x = 16 when the layout runs
// right to left. It is called on a resize and from rebuild(), where the label may have changed the
// size.
void MerchantProductsScreen::_placeAddButton()
{
    // A resize can arrive before build() has made the button.
    if (!_add)
        return;
    const QSize size = _add->sizeHint();
    const int margin = appspacing::lg;
    const int x = layoutDirection() == Qt::RightToLeft ? margin : width() - size.width() - margin;
    _add->setGeometry(x, height() - size.height() - margin, size.width(), size.height());
    // The page states widget is a sibling covering the same area, so the button has to be lifted
    // above it.
    _add->raise();
}

void MerchantProductsScreen::_openProductForm(std::optional<QString> productId)
{
    // The provider patches its list when the form saves; nothing is done when it closes.
    navigator().push(new MerchantProductFormScreen(std::move(productId)));
}

// The id is taken by value: a coroutine keeps its own copy of such a parameter, while a reference
// could dangle once the caller has returned.
QCoro::Task<> MerchantProductsScreen::_showAddVariantSheet(QString productId)
{
    // A saved variant is appended to its product in the provider's list, which this shows.
    co_await presentFullHeight(this, new VariantSheet(productId), u"addVariantBottomSheet"_s);
}

QCoro::Task<> MerchantProductsScreen::_showEditVariantSheet(QString productId, ProductVariantModel variant)
{
    co_await presentFullHeight(this, new VariantSheet(productId, variant), u"editVariantBottomSheet"_s);
}

// A product the provider doesn't know counts with its uploads alone. With 7 loaded images and 2
// tiles, one of them failed, the count is 9.
int MerchantProductsScreen::_imageCount(const QString &productId)
{
    const std::optional<ProductDetail> product = read<MerchantProvider>().productById(productId);
    return int((product ? product->images.size() : 0) + _uploads.value(productId).size());
}

// Goes through source, picture and alternative text in turn, and giving up at any of them ends it
// with nothing added. The limit is tested first so the user isn't led through the sheets in vain.
// The tile is added just before the upload starts.
QCoro::Task<> MerchantProductsScreen::_pickAndUploadImage(QString productId)
{
    QPointer self(this);
    const AppLocalizations texts = AppLocalizations::of(this);
    if (_imageCount(productId) >= MerchantProductCard::maxImages) {
        showMessage(texts.t(u"maximum_product_images"_s), { .error = true });
        co_return;
    }
    BottomSheet::Options sourceOptions;
    sourceOptions.objectName = u"merchantImageSourceBottomSheet"_s;
    const std::optional<QString> source = co_await BottomSheet::present<QString>(
        this, new ImageSourceSheet(u"merchantImageSource"_s), sourceOptions);
    if (!self || !source)
        co_return;

    // The desktop's picker has one source, the device's files; the camera's choice opens it too.
    QCoro::Task<std::optional<QString>> picking = read<FilePicker>().pickImage(imageQuality);
    const std::optional<std::optional<QString>> picked
        = co_await GuardedAction::once(this, std::move(picking));
    // Two optionals are nested here: the outer one is the guard's, empty when the action gave no
    // result, and the inner one is the picker's, empty when no file was chosen. Both must hold a
    // value before the path is read.
    if (!self || !picked || !*picked)
        co_return;
    const QString path = **picked;

    const std::optional<QString> altText
        = co_await presentFullHeight<QString>(this, new ImageAltTextSheet, u"merchantImageAltBottomSheet"_s);
    // An empty text is still a value and goes on to the upload; a dismissed sheet gives no value
    // and stops here.
    if (!self || !altText)
        co_return;
    // Another upload may have taken the last place while the sheets were open.
    if (_imageCount(productId) >= MerchantProductCard::maxImages) {
        showMessage(texts.t(u"maximum_product_images"_s), { .error = true });
        co_return;
    }
    // The counter isn't turned back when a tile goes, so an id held by an action of an older card
    // can't hit a newer tile.
    const int id = _nextUploadId++;
    _uploads[productId].append({ .id = id, .path = path, .altText = *altText });
    markNeedsRebuild();
    co_await _runUpload(productId, id);
}

// Sends one tile's file, for a first try and for a retry alike. The tile is found by id, and when
// it is no longer there nothing is sent.
QCoro::Task<> MerchantProductsScreen::_runUpload(QString productId, int uploadId)
{
    QPointer self(this);
    QList<Upload> &uploads = _uploads[productId];
    const auto entry = std::find_if(uploads.begin(), uploads.end(),
                                    [uploadId](const Upload &upload) { return upload.id == uploadId; });
    if (entry == uploads.end())
        co_return;
    entry->failed = false;
    // Copied before the wait, because the list may grow or shrink during the upload and leave the
    // iterator and the reference invalid. For the same reason the list is looked up anew
    // afterwards.
    const QString path = entry->path;
    const QString altText = entry->altText;
    markNeedsRebuild();

    QCoro::Task<> upload = read<MerchantProvider>().uploadProductImage(productId, altText, path);
    const bool uploaded = co_await GuardedAction::once(this, std::move(upload));
    if (!self)
        co_return;
    QList<Upload> &now = _uploads[productId];
    if (!uploaded) {
        // The tile stays with a retry; the message has said why.
        for (Upload &each : now) {
            if (each.id == uploadId)
                each.failed = true;
        }
    } else {
        // The provider has added the image to the product: its tile takes the place.
        now.removeIf([uploadId](const Upload &upload) { return upload.id == uploadId; });
        if (now.isEmpty())
            _uploads.remove(productId);
    }
    markNeedsRebuild();
}

// One video at a time for a product. The set is tested before the picker opens and again after it
// closes, since a second picker for the same product may have started an upload meanwhile.
QCoro::Task<> MerchantProductsScreen::_pickAndUploadVideo(QString productId)
{
    QPointer self(this);
    if (_videoUploads.contains(productId))
        co_return;
    QCoro::Task<std::optional<QString>> picking = read<FilePicker>().pickVideo();
    const std::optional<std::optional<QString>> picked
        = co_await GuardedAction::once(this, std::move(picking));
    if (!self || !picked || !*picked || _videoUploads.contains(productId))
        co_return;
    _videoUploads.insert(productId);
    markNeedsRebuild();
    QCoro::Task<> upload = read<MerchantProvider>().uploadProductVideo(productId, **picked);
    const bool uploaded = co_await GuardedAction::once(this, std::move(upload));
    if (!self)
        co_return;
    // Cleared after success and failure alike, or the card's video action would stay disabled.
    _videoUploads.remove(productId);
    markNeedsRebuild();
    // A failure has been told.
    if (uploaded)
        showMessage(AppLocalizations::of(this).t(u"product_video_uploaded"_s), { .success = true });
}
