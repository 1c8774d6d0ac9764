#pragma once

#include "toolkit/confirmation.h"
#include "toolkit/modal_overlay.h"

#include <QCoroTask>
#include <optional>

// A modal dialog in the middle of the page, over a scrim, giving a value back. The
// content closes it with ModalOverlay::of(this)->complete(value); a click on the
// scrim or Escape dismisses it (none) when it is dismissible.
//
//   const Dialog::ConfirmOptions options { .title = t(u"logout"_s), .message = t(u"logout_confirm_message"_s),
//                                          .yesText = t(u"logout"_s), .noText = t(u"cancel"_s),
//                                          .destructive = true };
//   const Confirmation answer = co_await Dialog::confirm(this, options);
//   if (!self || answer != Confirmation::yes)
//       co_return;
//
// Build the options in a named variable first (see "Coroutines and g++ 12" in
// app/README.md).
class Dialog : public ModalOverlay
{
    Q_OBJECT

public:
    struct Options
    {
        int maxWidth = 560;
        int inset = 24; // the least distance from the page's edges
        int padding = 24; // around the content, inside the panel
        bool fill = false; // take the whole page but the inset (image viewers)
        bool transparent = false; // no surface of its own: the content draws it
        bool dismissible = true;
        QString objectName = QStringLiteral("dialog");
    };

    struct ConfirmOptions
    {
        QString title = {};
        QString message = {};
        QString yesText = {};
        QString noText = {};
        bool destructive = false; // the yes button filled red
        QString objectName = QStringLiteral("confirmDialog");
    };

    static Dialog *open(QWidget *context, QWidget *content);
    static Dialog *open(QWidget *context, QWidget *content, Options options);

    template<class T> static QCoro::Task<std::optional<T>> present(QWidget *context, QWidget *content)
    {
        return present<T>(context, content, Options());
    }
    template<class T>
    static QCoro::Task<std::optional<T>> present(QWidget *context, QWidget *content, Options options)
    {
        return PendingResult::awaitAs<T>(open(context, content, std::move(options))->result());
    }

    // A question with two answers; its buttons are "confirmNo" and "confirmYes".
    static Dialog *openConfirm(QWidget *context, const ConfirmOptions &options);
    static QCoro::Task<Confirmation> confirm(QWidget *context, ConfirmOptions options);

protected:
    QRect panelGeometry(const QRect &area) const override;

private:
    Dialog(QWidget *context, QWidget *content, Options options);
    static QCoro::Task<Confirmation> _answer(PendingResult result);

    Options _options;
};
