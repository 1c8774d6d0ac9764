/*
 * Filters a list of options by the text in a line edit and shows the matches as rows in a popup.
 * Typing goes through _edited to _updateMatches, which fills _matches, and then to _showPopup,
 * which rebuilds the rows from it; a click or Enter ends in choose. _highlighted and the rows'
 * indexes refer to _matches, so they hold only until the next recompute. The popup is a child of
 * the window, not of the field, so the field has to place, hide and delete it itself.
 */
#include "toolkit/autocomplete_field.h"

#include "toolkit/design_tokens.h"
#include "toolkit/server_text.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One match in the floating list; it never takes the focus from the field.
class MatchRow : public QAbstractButton
{
public:
    MatchRow(QWidget *content, QWidget *parent)
        : QAbstractButton(parent)
    {
        // A row that took the focus would send FocusOut to the edit, and that hides the list
        // before the click is complete.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(content);
        // Lets presses on the labels through to the row, which is the button that emits clicked.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool highlighted = false;

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Paints nothing in the plain state, so the popup's own surface shows through.
        if (!highlighted && !underMouse())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::current().selectedTint);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

class Popup : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tokens.line, 1));
        painter.setBrush(tokens.surface);
        // The half-pixel inset centres the 1-pixel pen within the edge pixels: a 100-pixel width
        // is outlined from 0.5 to 99.5, so no side is cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QWidget *defaultRow(const AutocompleteField::Option &option)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Options are often the server's records (stores, cities).
    auto *label = new servertext::CappedLabel(row);
    servertext::setLine(label, option.label);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    layout->addWidget(label);
    if (!option.detail.isEmpty()) {
        auto *detail = new servertext::CappedLabel(row);
        servertext::setLine(detail, option.detail);
        QPalette palette = detail->palette();
        palette.setColor(QPalette::WindowText, DesignTokens::current().muted);
        detail->setPalette(palette);
        layout->addWidget(detail);
    }
    return row;
}

} // namespace

AutocompleteField::AutocompleteField(QWidget *parent)
    : QWidget(parent)
    , _edit(new QLineEdit(this))
    , _rowBuilder(defaultRow)
{
    setObjectName(u"autocompleteField"_s);
    _edit->setObjectName(u"autocompleteEdit"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_edit);
    _edit->installEventFilter(this);
    // The field filters its own events as well, to learn when it is hidden, moved or resized.
    installEventFilter(this);
    // textEdited fires for the user's edits only, so the setText calls in setSelected and choose
    // neither clear the selection nor open the list.
    connect(_edit, &QLineEdit::textEdited, this, &AutocompleteField::_edited);
}

AutocompleteField::~AutocompleteField()
{
    // The window would otherwise keep the popup after the field is gone. If the window deleted it
    // first, the QPointer is null and the delete does nothing.
    delete _popup;
}

void AutocompleteField::setOptions(const QList<Option> &options)
{
    // _haystacks runs parallel to _options, index for index, so both are replaced together before
    // the matches are computed.
    _options = options;
    // Lower-cased once here, not on every keystroke: lists of many thousands stay quick.
    _haystacks.clear();
    _haystacks.reserve(_options.size());
    for (const Option &option : std::as_const(_options))
        _haystacks.append((option.searchText.isEmpty() ? option.label : option.searchText).toLower());
    _updateMatches();
}

void AutocompleteField::setSelected(const std::optional<Option> &option)
{
    // Emits no selectionChanged: the signal is kept for the user's own choices and edits.
    _selected = option;
    _edit->setText(option ? option->label : QString());
    _updateMatches();
}

void AutocompleteField::setMaxMatches(int count)
{
    _maxMatches = qMax(1, count);
    _updateMatches();
}

void AutocompleteField::setRowBuilder(RowBuilder builder)
{
    // An empty function brings back the default row. The builder must return a new widget on each
    // call, as _showPopup deletes the rows with their content at every rebuild.
    _rowBuilder = builder ? std::move(builder) : RowBuilder(defaultRow);
}

void AutocompleteField::setPopupMaximumSize(const QSize &size)
{
    _popupMaximum = size;
}

bool AutocompleteField::isPopupVisible() const
{
    return _popup && _popup->isVisible();
}

void AutocompleteField::_edited(const QString &text)
{
    // Outer spaces don't count: with "Erbil" selected, "Erbil " keeps the selection, while "Erbi"
    // clears it and emits the signal.
    if (_selected && text.trimmed() != _selected->label.trimmed()) {
        _selected.reset();
        Q_EMIT selectionChanged();
    }
    _updateMatches();
    _showPopup();
}

void AutocompleteField::_updateMatches()
{
    const QString typed = _edit->text().trimmed().toLower();
    _matches.clear();
    // Keeps the order of the options and stops at the limit, so with a limit of 8 and an empty
    // text the first eight options are taken without looking at the rest.
    for (qsizetype i = 0; i < _options.size() && _matches.size() < _maxMatches; ++i) {
        if (typed.isEmpty() || _haystacks.at(i).contains(typed))
            _matches.append(_options.at(i));
    }
    // The old index would point into the previous matches; -1 means no row is highlighted.
    _highlighted = -1;
    if (isPopupVisible())
        _showPopup();
}

void AutocompleteField::choose(int index)
{
    if (index < 0 || index >= _matches.size())
        return;
    _selected = _matches[index];
    _edit->setText(_selected->label);
    // Hidden before the signal goes out: if a handler calls setSelected or setOptions,
    // _updateMatches then finds the list closed and doesn't rebuild it, which would delete the row
    // whose click is still being handled.
    _hidePopup();
    Q_EMIT selectionChanged();
}

void AutocompleteField::_showPopup()
{
    // A field that is itself the window has no host to float the list in, so no list is shown.
    QWidget *host = window();
    if (!host || host == this)
        return;
    // Built on first use and then kept; later calls replace only the rows. _scroll and _rows
    // belong to the popup and are valid only while it exists.
    if (!_popup) {
        _popup = new Popup(host);
        _popup->setObjectName(u"autocompletePopup"_s);
        auto *layout = new QVBoxLayout(_popup);
        layout->setContentsMargins(1, 6, 1, 6);
        _scroll = new QScrollArea(_popup);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setFocusPolicy(Qt::NoFocus);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
        auto *list = new QWidget;
        list->setAutoFillBackground(false);
        _rows = new QVBoxLayout(list);
        _rows->setContentsMargins(0, 0, 0, 0);
        _rows->setSpacing(0);
        _scroll->setWidget(list);
        layout->addWidget(_scroll);
    }
    // takeAt only detaches the item from the layout, so the widget and the item are each deleted
    // here.
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (_matches.isEmpty()) {
        _popup->hide();
        return;
    }
    for (int i = 0; i < _matches.size(); ++i) {
        auto *row = new MatchRow(_rowBuilder(_matches[i]), _scroll->widget());
        row->setObjectName(u"autocompleteRow_%1"_s.arg(i));
        row->highlighted = i == _highlighted;
        // Capturing the index is enough: while the list is visible, each recompute of the matches
        // also rebuilds the rows.
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        _rows->addWidget(row);
        if (i + 1 < _matches.size()) {
            auto *divider = new QWidget(_scroll->widget());
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, DesignTokens::current().line);
            divider->setPalette(palette);
            _rows->addWidget(divider);
        }
    }
    _placePopup();
    _popup->show();
    _popup->raise();
}

void AutocompleteField::_placePopup()
{
    if (!_popup)
        return;
    QWidget *host = _popup->parentWidget();
    const int width = qMin(_edit->width(), _popupMaximum.width());
    // The 12 covers the popup layout's top and bottom margins of 6 each.
    const int wanted = _scroll->widget()->sizeHint().height() + 12 + 2;
    const QPoint below = _edit->mapTo(host, QPoint(0, _edit->height() + 4));
    // Leaves 8 pixels to the window's bottom edge, but never goes under 80. In a window 600 high
    // with the list starting at 400, room is 192, so 300 pixels of rows scroll within 192.
    const int room = qMax(80, host->height() - below.y() - 8);
    const int height = std::min({ wanted, _popupMaximum.height(), room });
    int x = below.x();
    // A list narrower than the field lines up with its right edge: a field at 100 that is 700
    // wide, with a list of 560, gives x = 240.
    if (layoutDirection() == Qt::RightToLeft)
        x = below.x() + _edit->width() - width;
    _popup->setGeometry(x, below.y(), width, height);
}

void AutocompleteField::_hidePopup()
{
    if (_popup)
        _popup->hide();
}

void AutocompleteField::_highlight(int index)
{
    if (_matches.isEmpty())
        return;
    // Stops at both ends instead of wrapping: Down from -1 gives row 0, Up from row 0 stays there,
    // and with eight matches Down on row 7 stays on 7.
    _highlighted = qBound(0, index, int(_matches.size()) - 1);
    _showPopup();
}

bool AutocompleteField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // choose changes the text without recomputing, so the matches may still belong to what
            // was typed before.
            _updateMatches();
            _showPopup();
            break;
        case QEvent::FocusOut:
            _hidePopup();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down) {
                if (!isPopupVisible())
                    _showPopup();
                _highlight(_highlighted + 1);
                return true;
            }
            if (key->key() == Qt::Key_Up && isPopupVisible()) {
                _highlight(_highlighted - 1);
                return true;
            }
            // With no row highlighted, Enter is left to the line edit.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && isPopupVisible()
                && _highlighted >= 0) {
                choose(_highlighted);
                return true;
            }
            // Consumed only while the list is open; a second Escape goes on to the line edit.
            if (key->key() == Qt::Key_Escape && isPopupVisible()) {
                _hidePopup();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == this
               && (event->type() == QEvent::Hide || event->type() == QEvent::Move
                   || event->type() == QEvent::Resize)) {
        // As a child of the window, the list would stay on screen when the field's page is hidden.
        if (event->type() == QEvent::Hide)
            _hidePopup();
        else
            _placePopup();
    }
    return QWidget::eventFilter(watched, event);
}
