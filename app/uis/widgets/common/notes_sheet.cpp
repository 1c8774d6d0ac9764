/*
 * Runs a small note form as a modal bottom sheet. ask() creates the form, hands it to
 * BottomSheet::present and suspends until the sheet ends. The confirm button and a submit in the
 * field both lead to _confirmNow(), which completes the surrounding overlay with the field's text,
 * and that text becomes the result of ask().
 */
#include "uis/widgets/common/notes_sheet.h"

#include "toolkit/bottom_sheet.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<QString>> NotesSheet::ask(QWidget *context, Options options)
{
    auto *sheet = new NotesSheet(options);
    BottomSheet::Options sheetOptions;
    sheetOptions.objectName = u"notesSheet"_s;
    const std::optional<QString> note = co_await BottomSheet::present<QString>(context, sheet, sheetOptions);
    co_return note;
}

NotesSheet::NotesSheet(const Options &options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"notesSheetContent"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::xl, appspacing::sm, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::lg);

    QLabel *title = themedlabel::create(TextRole::titleLarge, u"notesSheetTitle"_s, this, Tone::text);
    title->setText(options.title);
    title->setVisible(!options.title.isEmpty());
    column->addWidget(title);

    AppTextField::Options fieldOptions;
    fieldOptions.label = options.label;
    fieldOptions.hint = options.hint;
    // The maximum is settled first because it bounds the minimum: minLines 6 with maxLines 1 gives
    // 2 and 2, and minLines 0 is raised to 1.
    fieldOptions.maxLines = qMax(2, options.maxLines);
    fieldOptions.minLines = qBound(1, options.minLines, fieldOptions.maxLines);
    fieldOptions.onSubmitted = [this](const QString &) { _confirmNow(); };
    _field = new AppTextField(fieldOptions, this);
    _field->setObjectName(u"notesSheetField"_s);
    _field->setText(options.text);
    column->addWidget(_field);

    _confirm = new PrimaryButton(
        options.confirmText, [this] { _confirmNow(); }, this);
    _confirm->setObjectName(u"notesSheetConfirm"_s);
    column->addWidget(_confirm);
    setFocusProxy(_field);
}

void NotesSheet::_confirmNow()
{
    // ask() builds the form without a parent, so the overlay is looked up only when confirming; if
    // there is none, nothing happens.
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(_field->text());
}
