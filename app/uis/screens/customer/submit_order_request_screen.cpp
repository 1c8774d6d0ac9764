/*
 * Collects what the customer wants quoted for one product and sends it through
 * OrderRequestProvider. build() lays out the widgets and ends with _prefill(), which sets the
 * starting values and the labels; rebuild() then refreshes the cover, the title and the grade
 * chips from _product and _grade. The product type decides which labels, starting values and grade
 * section appear. _submit() checks the quantity, runs the request under a GuardedAction and, once
 * it succeeds, hands over to _confirmSent(), which shows a dialog and pops the page.
 */
#include "uis/screens/customer/submit_order_request_screen.h"

#include "providers/locale_provider.h"
#include "providers/order_request_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/button_styles.h"
#include "toolkit/chip.h"
#include "toolkit/dialog.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "toolkit/scaled_font.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/whole_number_input.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The confirmation of a sent request: a title, a line and one button that closes it.
QWidget *sentConfirmation()
{
    // Made without a parent, since the caller hands it to Dialog::present().
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(appspacing::lg);
    auto *title = themedlabel::create(TextRole::titleLarge, u"orderRequestSentTitle"_s, content, Tone::text);
    ScaledFont::apply(title, 1.0, true);
    title->setText(u"تم إرسال طلبك"_s);
    auto *message
        = themedlabel::create(TextRole::bodyMedium, u"orderRequestSentMessage"_s, content, Tone::text);
    message->setText(u"تم إرسال طلبك إلى التاجر، سيتواصل معك لتزويدك بعرض السعر."_s);
    auto *ok = new QPushButton(u"حسناً"_s, content);
    ok->setObjectName(u"orderRequestSentOk"_s);
    ButtonStyles::text(ok, DesignTokens::current().accent);
    // The overlay is looked up at the press because the content is not yet inside one when the
    // button is made. Completing it with true ends the wait in _confirmSent().
    QObject::connect(ok, &QPushButton::clicked, content, [content] {
        if (ModalOverlay *overlay = ModalOverlay::of(content))
            overlay->complete(true);
    });
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(ok, 0, Qt::AlignTrailing);
    return content;
}

} // namespace

// Built once on first use and shared afterwards. The order matters beyond display: rebuild() pairs
// the chip at index i with the grade at index i.
const QList<SubmitOrderRequestScreen::Grade> &SubmitOrderRequestScreen::grades()
{
    static const QList<Grade> list {
        { u"extra"_s, u"إكسترا"_s },
        { u"short"_s, u"قصير"_s },
        { u"excellent_1"_s, u"مميز 1"_s },
        { u"excellent_2"_s, u"مميز 2"_s },
    };
    return list;
}

SubmitOrderRequestScreen::SubmitOrderRequestScreen(ProductDetail product, QWidget *parent)
    : Screen(parent)
    , _product(std::move(product))
{
    setObjectName(u"submitOrderRequestScreen"_s);
}

// Compares the product's type string exactly. A product that is neither a sponge nor a balloon
// press gets no starting pattern, length or grade, and the labels of the non-sponge case.
bool SubmitOrderRequestScreen::_isSponge() const
{
    return _product.productType == u"sponge";
}

bool SubmitOrderRequestScreen::_isBalloonPress() const
{
    return _product.productType == u"balloon_press";
}

void SubmitOrderRequestScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar(u"طلب عرض سعر"_s, this);
    layout->addWidget(_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"orderRequestForm"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl);
    column->setSpacing(0);

    column->addWidget(_buildProduct(content));
    column->addSpacing(appspacing::lg);

    // Each call also appends the field to the column, so the order of the calls below is the order
    // on the page.
    const auto field = [&](const QString &name, AppTextField::Options options) {
        auto *made = new AppTextField(std::move(options), content);
        made->setObjectName(name);
        column->addWidget(made);
        return made;
    };
    // Most fields start without a label because the wording depends on the product type;
    // _prefill() supplies it.
    _size = field(u"orderRequestSize"_s, {});
    column->addSpacing(appspacing::md);
    _length = field(u"orderRequestLength"_s, {});
    column->addSpacing(appspacing::md);
    _quantity = field(u"orderRequestQuantity"_s, { .keyboardType = AppTextField::KeyboardType::number });
    column->addSpacing(appspacing::md);
    _pattern = field(u"orderRequestPattern"_s, {});
    column->addSpacing(appspacing::md);
    _color = field(u"orderRequestColor"_s, {});
    column->addSpacing(appspacing::lg);

    column->addWidget(_buildGrades(content));

    _notes = field(u"orderRequestNotes"_s, { .maxLines = 3 });
    _notes->setLabel(u"ملاحظات"_s);
    column->addSpacing(appspacing::xl);

    _submitButton = new PrimaryButton(
        u"إرسال الطلب"_s, [this] { detach(_submit()); }, content);
    _submitButton->setObjectName(u"orderRequestSubmit"_s);
    // The guard takes the button, so the button has to exist first. _submit() later asks this
    // object whether a request is still running.
    _submitting = new GuardedAction(this, _submitButton);
    // The progress follows the request at once, so the button takes a press as soon as it ends.
    connect(_submitting, &GuardedAction::runningChanged, _submitButton, &PrimaryButton::setLoading);
    column->addWidget(_submitButton);
    column->addSpacing(appspacing::lg);

    auto *note = themedlabel::create(TextRole::bodySmall, u"orderRequestNote"_s, content, Tone::muted);
    note->setAlignment(Qt::AlignCenter);
    note->setText(u"لن تتم إضافة هذا المنتج إلى السلة — سيتواصل معك التاجر بعرض السعر مباشرة."_s);
    column->addWidget(note);
    column->addStretch(1);
    scroll->setWidget(content);

    // Comes last because it writes into fields created above.
    _prefill();
}

void SubmitOrderRequestScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();

    const bool hasCover = !_product.coverImage.isEmpty();
    // Without a cover the image is hidden and given no URL, and the title has the card to itself.
    _image->setVisible(hasCover);
    if (hasCover)
        _image->setUrl(_product.coverImage);
    _title->setText(_product.localizedTitle(language));

    _gradeSection->setVisible(_isSponge());
    // The chips take their checked state from _grade, never the other way round. With _grade
    // "short" the chip at index 1 is checked and the other three are not; a grade outside the list
    // leaves all four unchecked.
    for (int i = 0; i < _gradeChips.size(); ++i)
        _gradeChips.at(i)->setChecked(grades().at(i).value == _grade);
}

// Sends the request once: a second press while one is running returns at once. The page closes
// only after a request that gave back a model; otherwise the coroutine ends here and the fields
// keep their text.
QCoro::Task<> SubmitOrderRequestScreen::_submit()
{
    QPointer self(this);
    if (_submitting->isRunning())
        co_return;
    // Anything but a whole number of at least 1 stays on the form with its error.
    const WholeNumberInput quantity = readWholeNumber(
        _quantity, { .min = 1, .max = std::numeric_limits<int>::max() }, true, AppLocalizations::of(this));
    // The upper bound of the range is the largest int, so the conversion to int below cannot
    // overflow. An entry of 0 falls under the minimum of 1 and is not sent, while 12 goes on as
    // 12.
    if (!quantity.valid || !quantity.value)
        co_return;
    // The entries are copied, trimmed, into the lambda, so the request carries what the form held
    // at the press even if a field is edited meanwhile. The grade goes out as stored, and is empty
    // for a product that is not a sponge.
    const auto send = [this, id = _product.id, count = int(*quantity.value), size = _size->text().trimmed(),
                       length = _length->text().trimmed(), pattern = _pattern->text().trimmed(),
                       color = _color->text().trimmed(), grade = _grade, notes = _notes->text().trimmed()] {
        return read<OrderRequestProvider>().submitOrderRequest(id, count, size, length, pattern, color, grade,
                                                               notes);
    };
    const std::optional<OrderRequestModel> created = co_await _submitting->run(send);
    // The screen may have been destroyed during the request, so the guarded pointer is tested
    // before anything of the screen is used.
    if (!self || !created)
        co_return;
    co_await _confirmSent();
}

// Waits for the dialog and ignores its result, then pops the page. The screen is checked again in
// between, because popping needs its navigator.
QCoro::Task<> SubmitOrderRequestScreen::_confirmSent()
{
    QPointer self(this);
    Dialog::Options options;
    options.maxWidth = 420;
    options.objectName = u"orderRequestSentDialog"_s;
    // Closed by its button or dismissed, the form has done its work either way.
    co_await Dialog::present<bool>(this, sentConfirmation(), options);
    if (!self)
        co_return;
    navigator().pop();
}

// The image and title are created empty here; rebuild() fills them, since the title depends on the
// language.
QWidget *SubmitOrderRequestScreen::_buildProduct(QWidget *content)
{
    // The product asked about.
    auto *productBox = new QWidget;
    auto *productRow = new QHBoxLayout(productBox);
    productRow->setContentsMargins(0, 0, 0, 0);
    productRow->setSpacing(appspacing::md);
    _image = new NetworkImage(productBox);
    _image->setObjectName(u"orderRequestImage"_s);
    _image->setFixedSize(56, 56);
    _image->setFit(NetworkImage::Fit::cover);
    _image->setCornerRadius(appspacing::md);
    productRow->addWidget(_image, 0, Qt::AlignVCenter);
    _title = themedlabel::create(TextRole::titleMedium, u"orderRequestTitle"_s, productBox, Tone::text);
    _title->setFont(themedlabel::weighted(_title->font(), QFont::Bold));
    productRow->addWidget(_title, 1, Qt::AlignVCenter);
    return new AppCard(productBox, content);
}

QWidget *SubmitOrderRequestScreen::_buildGrades(QWidget *content)
{
    // A sponge's grade: one of four, changed but never cleared.
    _gradeSection = new QWidget(content);
    _gradeSection->setObjectName(u"orderRequestGrades"_s);
    auto *gradeColumn = new QVBoxLayout(_gradeSection);
    // The space below the chips is the section's own margin, so hiding the section for other
    // products removes the gap with it.
    gradeColumn->setContentsMargins(0, 0, 0, appspacing::lg);
    gradeColumn->setSpacing(appspacing::sm);
    auto *caption
        = themedlabel::create(TextRole::titleSmall, u"orderRequestGradeCaption"_s, _gradeSection, Tone::text);
    caption->setText(u"الدرجة / النوع"_s);
    gradeColumn->addWidget(caption);
    auto *chips = new QWidget(_gradeSection);
    auto *flow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Grade &grade : grades()) {
        auto *chip = new Chip(grade.label, chips);
        chip->setObjectName(u"orderRequestGrade_"_s + grade.value);
        chip->setCheckable(true);
        // A press only stores the value and asks for a rebuild, which sets all the chips again.
        // Pressing the chosen grade a second time therefore leaves it checked.
        connect(chip, &Chip::clicked, this, [this, value = grade.value] {
            _grade = value;
            markNeedsRebuild();
        });
        flow->addWidget(chip);
        _gradeChips.append(chip);
    }
    gradeColumn->addWidget(chips);
    return _gradeSection;
}

void SubmitOrderRequestScreen::_prefill()
{
    // Filled once: a later rebuild keeps whatever the customer typed.
    _quantity->setText(u"1"_s);
    // The type and the matching details must both be present; otherwise the pattern stays empty.
    if (_isBalloonPress() && _product.balloonPressDetails)
        _pattern->setText(_product.balloonPressDetails->patternCode);
    if (_isSponge() && _product.spongeDetails) {
        // A default length of 150 gives "150cm", while 0 or a negative one falls back to 200 and
        // gives "200cm".
        const qint64 length
            = _product.spongeDetails->defaultLengthCm > 0 ? _product.spongeDetails->defaultLengthCm : 200;
        _length->setText(QString::number(length) + u"cm"_s);
        // Taken as the product has it, even when it is not one of the offered grades; it is then
        // sent unless the customer picks a chip.
        _grade = _product.spongeDetails->grade;
    }
    const bool sponge = _isSponge();
    _size->setLabel(sponge ? u"الارتفاع/السمك (مثال: 10cm)"_s : u"عرض البانيل"_s);
    _size->setHint(sponge ? u"5cm / 10cm"_s : u"مثال: 60cm"_s);
    _length->setLabel(u"الطول"_s);
    _length->setHint(u"مثال: 200cm"_s);
    _quantity->setLabel(u"العدد"_s);
    // One field serves two meanings: the cutting method of a sponge and the pattern code of other
    // products. Both travel as the same argument of the request.
    _pattern->setLabel(sponge ? u"طريقة التقطيع"_s : u"الباترن / الكود"_s);
    _pattern->setHint(sponge ? u"مثال: تقطيع موجي"_s : u"مثال: SR001"_s);
    _color->setLabel(u"اللون"_s);
}
