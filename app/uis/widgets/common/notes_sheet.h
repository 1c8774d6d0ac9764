#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class AppTextField;
class PrimaryButton;

// A bottom sheet that asks for a note before an action: a title, a notes field that
// grows from 2 to 4 lines, and a main button that confirms. It gives back the text as
// typed (the caller trims it) when confirmed, and none when dismissed (scrim, Escape,
// drag); Ctrl+Enter in the field confirms too. It rises above the page and keeps what
// is typed while open.
//
//   NotesSheet::Options question;
//   question.title = texts.orderStatusLabel(next);
//   question.label = texts.t(u"notes"_s);
//   question.confirmText = texts.orderStatusLabel(next);
//   const std::optional<QString> note = co_await NotesSheet::ask(this, std::move(question));
//   if (!self || !note)
//       co_return;
//   co_await read<MerchantProvider>().updateMerchantOrderStatus(id, next, note->trimmed());
//
// Parts: the sheet "notesSheet", "notesSheetTitle", "notesSheetField", "notesSheetConfirm".
class NotesSheet : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title = {};
        QString label = {};
        QString hint = {};
        QString confirmText = {};
        QString text = {}; // what the field starts with
        int minLines = 2;
        int maxLines = 4;
    };

    // Build the options in a named variable first (see Dialog).
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, Options options);

    explicit NotesSheet(const Options &options, QWidget *parent = nullptr);
    AppTextField *field() const { return _field; }
    PrimaryButton *confirmButton() const { return _confirm; }

private:
    void _confirmNow();

    AppTextField *_field = nullptr;
    PrimaryButton *_confirm = nullptr;
};
