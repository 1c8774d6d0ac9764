/*
 * Builds a centred modal panel around any content widget, and on top of it a ready-made yes/no
 * question. The constructor wraps the content in a panel, usually with a scroll area between them,
 * and hands the panel to ModalOverlay; panelGeometry() then works out its place from the content's
 * height. A question travels from openConfirm(), whose buttons complete the dialog with a bool, to
 * _answer(), which turns that bool or its absence into a Confirmation. The padding rule is applied
 * both in the constructor and in panelGeometry(), and the two must agree.
 */
#include "toolkit/dialog.h"

#include "toolkit/button_styles.h"
#include "toolkit/design_tokens.h"
#include "toolkit/scaled_font.h"
#include "toolkit/server_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The surface behind the content. It reads the tokens at each paint, so a new look shows with the
// next repaint; when transparent it paints nothing and leaves the surface to the content.
class DialogPanel : public QWidget
{
public:
    DialogPanel(bool transparent, QWidget *parent = nullptr)
        : QWidget(parent)
        , _transparent(transparent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (_transparent)
            return;
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.surface);
        painter.drawRoundedRect(QRectF(rect()), tokens.radiusLarge, tokens.radiusLarge);
    }

private:
    bool _transparent;
};

} // namespace

Dialog *Dialog::open(QWidget *context, QWidget *content)
{
    return open(context, content, Options());
}

Dialog *Dialog::open(QWidget *context, QWidget *content, Options options)
{
    auto *dialog = new Dialog(context, content, std::move(options));
    // Shown only after construction, when the panel is set and virtual calls reach Dialog's own
    // panelGeometry().
    dialog->showOverlay();
    return dialog;
}

Dialog::Dialog(QWidget *context, QWidget *content, Options options)
    : ModalOverlay(context, content)
    , _options(std::move(options))
{
    setObjectName(_options.objectName);
    setDismissible(_options.dismissible);
    auto *panel = new DialogPanel(_options.transparent);
    panel->setObjectName(u"dialogPanel"_s);
    auto *layout = new QVBoxLayout(panel);
    const int p = _options.transparent ? 0 : _options.padding;
    layout->setContentsMargins(p, p, p, p);
    // A filling dialog gives its content exactly the panel's room. Otherwise the content goes into
    // a scroll area, so that content taller than the page can still be reached.
    if (_options.fill) {
        layout->addWidget(content);
    } else {
        auto *scroll = new QScrollArea(panel);
        scroll->setObjectName(u"dialogScroll"_s);
        scroll->setFrameShape(QFrame::NoFrame);
        // The content follows the panel's width, which lets wrapped text reflow; there is no
        // horizontal scroll bar to reach anything wider.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
        scroll->setWidget(content);
        // Must come after setWidget(), which switches the content's background filling on and
        // would hide the panel's rounded surface.
        content->setAutoFillBackground(false);
        layout->addWidget(scroll);
    }
    setPanel(panel);
}

// Sizes the panel to its content and centres it. With the default options, an area of 1000 by 700
// leaves a room of 952 by 652; the width is capped at 560, so the content gets 512. Content 200
// high makes a panel 248 high, placed at 220, 226. Content too tall for the room stops at 652 and
// scrolls.
QRect Dialog::panelGeometry(const QRect &area) const
{
    const QRect room = area.adjusted(_options.inset, _options.inset, -_options.inset, -_options.inset);
    if (_options.fill)
        return room;
    const int p = _options.transparent ? 0 : _options.padding;
    // An area smaller than the two insets gives a room of zero or negative width; the lower bound
    // of 1 keeps the rectangle valid, as it does for the height.
    const int width = qMax(1, qMin(room.width(), _options.maxWidth));
    int contentHeight = 0;
    if (QWidget *c = content()) {
        const int inner = width - 2 * p;
        // Wrapped text grows taller as it gets narrower, so its height is asked for at the real
        // inner width; the plain size hint would not take that width into account.
        contentHeight = c->hasHeightForWidth() ? c->heightForWidth(inner) : c->sizeHint().height();
        contentHeight = qMax(qMax(contentHeight, c->minimumSizeHint().height()), c->minimumHeight());
    }
    const int height = qMax(1, qMin(room.height(), contentHeight + 2 * p));
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width,
                 height);
}

Dialog *Dialog::openConfirm(QWidget *context, const ConfirmOptions &options)
{
    const DesignTokens &tokens = DesignTokens::current();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (!options.title.isEmpty()) {
        // A question may quote the server's words (a name, a reason).
        auto *title = new servertext::CappedLabel;
        servertext::setLine(title, options.title);
        title->setObjectName(u"dialogTitle"_s);
        title->setWordWrap(true);
        ScaledFont::apply(title, 1.35, true);
        layout->addWidget(title);
    }
    if (!options.message.isEmpty()) {
        auto *message = new servertext::CappedLabel;
        servertext::setFull(message, options.message);
        message->setObjectName(u"dialogMessage"_s);
        message->setWordWrap(true);
        layout->addWidget(message);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *no = new QPushButton(options.noText);
    no->setObjectName(u"confirmNo"_s);
    ButtonStyles::text(no, tokens.accent);
    auto *yes = new QPushButton(options.yesText);
    yes->setObjectName(u"confirmYes"_s);
    // A destructive answer stands out: filled red, so it is never taken for the other.
    if (options.destructive)
        ButtonStyles::filled(yes, tokens.error, tokens.onError);
    else
        ButtonStyles::text(yes, tokens.accent);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);

    // The options not set here keep their defaults, so a question can be dismissed without an
    // answer.
    Options dialogOptions;
    dialogOptions.maxWidth = 420;
    dialogOptions.objectName = options.objectName;
    Dialog *dialog = open(context, content, dialogOptions);
    // Connected after open() because the handlers need the dialog. The values must stay plain
    // bools, the type _answer() waits for.
    connect(no, &QPushButton::clicked, dialog, [dialog] { dialog->complete(false); });
    connect(yes, &QPushButton::clicked, dialog, [dialog] { dialog->complete(true); });
    return dialog;
}

QCoro::Task<Confirmation> Dialog::confirm(QWidget *context, ConfirmOptions options)
{
    // Not a coroutine itself: the dialog opens and the options are read before this returns, and
    // only the pending result goes into the coroutine.
    return _answer(openConfirm(context, options)->result());
}

QCoro::Task<Confirmation> Dialog::_answer(PendingResult result)
{
    const std::optional<bool> yes = co_await PendingResult::awaitAs<bool>(result);
    // This tests whether there is an answer at all, not what it is: a click on the no button
    // arrives as a present false and passes on to the next line.
    if (!yes)
        co_return Confirmation::dismissed;
    co_return *yes ? Confirmation::yes : Confirmation::no;
}
