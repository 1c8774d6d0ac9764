#include "uis/widgets/common/app_text_field.h"

#include "toolkit/keyboard_focus.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/text_face.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int contentPadding = 24;
constexpr int radius = 16;
constexpr int textPixelSize = 18;
constexpr qreal ltrLetterSpacing = 1.2;
constexpr int floatingLabelSize = 13;
constexpr int errorGap = 6;

// The editors draw no frame or background of their own: the field paints both.
const char editorStyle[] = "QLineEdit, QPlainTextEdit { background: transparent; border: none; padding: 0;"
                           " margin: 0; lineedit-password-character: 8226; }";

Qt::InputMethodHints hintsFor(AppTextField::KeyboardType type)
{
    switch (type) {
    case AppTextField::KeyboardType::number:
        return Qt::ImhFormattedNumbersOnly;
    case AppTextField::KeyboardType::phone:
        return Qt::ImhDialableCharactersOnly;
    case AppTextField::KeyboardType::email:
        return Qt::ImhEmailCharactersOnly;
    case AppTextField::KeyboardType::url:
        return Qt::ImhUrlCharactersOnly;
    case AppTextField::KeyboardType::multiline:
        return Qt::ImhMultiLine;
    case AppTextField::KeyboardType::text:
        break;
    }
    return Qt::ImhNone;
}

} // namespace

AppTextField::AppTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    setObjectName(u"appTextField"_s);
    setAttribute(Qt::WA_Hover);
    setStyleSheet(QLatin1String(editorStyle));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _row = new QHBoxLayout;
    _row->setSpacing(appspacing::sm);
    _column->addLayout(_row);
    if (!_options.leadingIcon.isEmpty()) {
        _icon = new ToneIcon(_options.leadingIcon, Tone::muted, 22, this);
        _icon->setObjectName(u"appTextFieldIcon"_s);
        _row->addWidget(_icon, 0, isMultiLine() ? Qt::AlignTop : Qt::AlignVCenter);
    }
    if (isMultiLine()) {
        _multi = new QPlainTextEdit(this);
        _multi->setFrameShape(QFrame::NoFrame);
        // The field paints the background and the editor's viewport paints none. Left to
        // fill itself, the viewport would have its fill turned off by the style sheet and
        // be drawn as a styled background instead, which the sheet's cache then remembers
        // for good: a viewport is no widget it styles, so nothing is forgotten with it.
        _multi->viewport()->setAutoFillBackground(false);
        _multi->setTabChangesFocus(true);
        _multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(_multi, &QPlainTextEdit::textChanged, this, &AppTextField::_textChanged);
        // A growing field follows the lines its text takes at the width it has, also
        // when only the width changes (wrapping).
        if (_options.minLines)
            connect(_multi->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                    this, [this] { _fitLines(); });
        _editor = _multi;
    } else {
        _line = new QLineEdit(this);
        _line->setFrame(false);
        _line->setEchoMode(_options.obscure ? QLineEdit::Password : QLineEdit::Normal);
        connect(_line, &QLineEdit::textChanged, this, &AppTextField::_textChanged);
        connect(_line, &QLineEdit::returnPressed, this, &AppTextField::_submit);
        // A field with its own answer to Enter does not also press the form's main button.
        keyboardfocus::setAnswersEnterItself(_line, bool(_options.onSubmitted));
        _editor = _line;
    }
    _editor->setObjectName(u"appTextFieldInput"_s);
    _editor->setInputMethodHints(hintsFor(keyboardType()));
    _editor->installEventFilter(this);
    // The editor takes the focus given to the field (focusInEvent). Not as its focus proxy:
    // Qt takes a field with a proxy for its editor wherever the window's order meets the
    // field, and a field left behind when the order is arranged (its editor moved to where
    // the page stands) caught Tab on its way out of the page.
    _row->addWidget(_editor, 1);
    if (_options.clearable) {
        _clear = new QToolButton(this);
        _clear->setObjectName(u"appTextFieldClear"_s);
        _clear->setAutoRaise(true);
        _clear->setCursor(Qt::PointingHandCursor);
        _clear->setFocusPolicy(Qt::TabFocus);
        _clear->setIconSize(QSize(18, 18));
        _clear->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
        connect(_clear, &QToolButton::clicked, this, [this] {
            setText({});
            _editor->setFocus(Qt::OtherFocusReason);
        });
        _row->addWidget(_clear, 0, isMultiLine() ? Qt::AlignTop : Qt::AlignVCenter);
    }
    if (_options.suffix) {
        _options.suffix->setParent(this);
        _row->addWidget(_options.suffix, 0, Qt::AlignVCenter);
    }
    _error = new servertext::CappedLabel(this);
    _error->setObjectName(u"appTextFieldError"_s);
    _error->setWordWrap(true);
    {
        QFont errorFont;
        errorFont.setPixelSize(13);
        _error->setFont(errorFont);
    }
    DesignTokens::bindTextTone(_error, Tone::danger);
    _error->setContentsMargins(contentPadding, errorGap, contentPadding, 0);
    _error->hide();
    _column->addWidget(_error);
    setReadOnly(_options.readOnly);
    _updateTextFont();
    _updatePlaceholder();
    _updateAccessibleName();
    _updateClear();
    _updateTextDirection();
    _applyRowMargins();
    if (isMultiLine()) {
        _shownLines
            = _options.minLines ? qBound(1, *_options.minLines, _options.maxLines) : _options.maxLines;
        _fitLines();
    }
}

QString AppTextField::text() const
{
    return _line ? _line->text() : _multi->toPlainText();
}

void AppTextField::setText(const QString &text)
{
    if (text == this->text())
        return;
    if (_line)
        _line->setText(text);
    else
        _multi->setPlainText(text);
}

void AppTextField::setLabel(const QString &label)
{
    _options.label = label;
    // The hint shows only while the label floats (or when there is no label).
    _updatePlaceholder();
    _updateAccessibleName();
    update();
}

void AppTextField::setHint(const QString &hint)
{
    _options.hint = hint;
    _updatePlaceholder();
    _updateAccessibleName();
    _updateTextFont();
}

void AppTextField::setObscure(bool obscure)
{
    _options.obscure = obscure;
    if (_line)
        _line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

void AppTextField::setReadOnly(bool readOnly)
{
    _options.readOnly = readOnly;
    if (_line)
        _line->setReadOnly(readOnly);
    else
        _multi->setReadOnly(readOnly);
    _updateClear();
}

void AppTextField::setError(const QString &error)
{
    if (error == _error->text() && _error->isHidden() == error.isEmpty())
        return;
    _error->setText(error);
    _error->setVisible(!error.isEmpty());
    _editor->setAccessibleDescription(error);
    updateGeometry();
    update();
}

QString AppTextField::error() const
{
    return _error->isHidden() ? QString() : _error->text();
}

AppTextField::KeyboardType AppTextField::keyboardType() const
{
    if (_options.keyboardType)
        return *_options.keyboardType;
    return isMultiLine() ? KeyboardType::multiline : KeyboardType::text;
}

bool AppTextField::isLabelFloating() const
{
    return !text().isEmpty() || (_editor && _editor->hasFocus());
}

qreal AppTextField::letterSpacing() const
{
    return _editor->font().letterSpacing();
}

void AppTextField::_textChanged()
{
    const QString now = text();
    if (now == _lastText)
        return;
    _lastText = now;
    _updateTextFont();
    _updatePlaceholder();
    _updateClear();
    _updateTextDirection();
    update();
    if (_options.onChanged)
        _options.onChanged(now);
}

void AppTextField::_submit()
{
    const QString now = text();
    if (_options.onSubmitted)
        _options.onSubmitted(now);
    if (_options.inputAction == InputAction::next)
        focusNextChild();
}

// Letter spacing pulls joined Arabic and Kurdish letters apart, so only left-to-right
// text gets it. An empty field follows the hint that stands in its place.
void AppTextField::_updateTextFont()
{
    QFont textFont;
    textFont.setPixelSize(textPixelSize);
    textFont.setWeight(QFont::DemiBold);
    const QString shown = text().isEmpty() ? _options.hint : text();
    const bool rightToLeft = shown.isEmpty() ? layoutDirection() == Qt::RightToLeft : shown.isRightToLeft();
    textFont.setLetterSpacing(QFont::AbsoluteSpacing, rightToLeft ? 0.0 : ltrLetterSpacing);
    _editor->setFont(textFont);
    if (_line)
        _line->setMinimumHeight(QFontMetrics(textFont).height() + 2);
}

// The hint shows only while the label floats above the field, as the label itself
// stands in the text's place otherwise.
void AppTextField::_updatePlaceholder()
{
    const QString placeholder = (isLabelFloating() || _options.label.isEmpty()) ? _options.hint : QString();
    if (_line)
        _line->setPlaceholderText(placeholder);
    else
        _multi->setPlaceholderText(placeholder);
}

void AppTextField::_updateAccessibleName()
{
    // Read out by its label, as a sighted user reads the field.
    _editor->setAccessibleName(_options.label.isEmpty() ? _options.hint : _options.label);
}

void AppTextField::_updateClear()
{
    if (_clear)
        _clear->setVisible(!text().isEmpty() && !_options.readOnly);
}

void AppTextField::_retranslate()
{
    if (!_clear)
        return;
    _clear->setToolTip(AppLocalizations::of(this).t(u"clear_text"_s));
    _clear->setIcon(appicons::icon(u"cancel"_s, toneColor(Tone::muted)));
}

// A growing field shows as many lines as its text takes, from minLines to maxLines,
// and scrolls beyond; a fixed one always shows maxLines.
void AppTextField::_fitLines()
{
    const QFontMetrics metrics(_multi->font());
    int lines = _options.maxLines;
    if (_options.minLines) {
        const int used = qMax(1, int(_multi->document()->documentLayout()->documentSize().height()));
        lines = qBound(qBound(1, *_options.minLines, _options.maxLines), used, _options.maxLines);
        _multi->setVerticalScrollBarPolicy(used > _options.maxLines ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    }
    const int margins = 2 * int(_multi->document()->documentMargin()) + 4;
    const int height = metrics.lineSpacing() * lines + margins;
    if (_shownLines == lines && _multi->height() == height)
        return;
    _shownLines = lines;
    _multi->setFixedHeight(height);
    updateGeometry();
}

// Room above the text for the floating label, inside the 24 of padding; less beside an
// icon or a button. Layout margins do not follow the direction: start and end are
// placed by hand.
void AppTextField::_applyRowMargins()
{
    const int end = contentPadding - (_options.suffix || _clear ? 12 : 0);
    const int start = contentPadding - (_icon ? 8 : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    _row->setContentsMargins(rtl ? end : start, contentPadding, rtl ? start : end, contentPadding);
}

// An empty field puts its caret at the start edge of the page, where its placeholder
// stands; once there is text, it reads in its own direction (an English line in an
// Arabic page). Qt's line edit takes an empty text as left to right whatever the page.
void AppTextField::_updateTextDirection()
{
    if (_line) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const Qt::Alignment wanted = text().isEmpty()
            ? Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter
            : Qt::AlignLeading | Qt::AlignVCenter;
        if (_line->alignment() != wanted)
            _line->setAlignment(wanted);
        return;
    }
    // The plain-text editor lays each paragraph out in its own direction but aligns every
    // line to the side its option names, whatever that direction: the side is the one
    // where the text starts (an Arabic note at the right, an English one at the left).
    const QString now = text();
    const Qt::LayoutDirection wanted = now.isEmpty() ? layoutDirection() : Qt::LayoutDirectionAuto;
    const bool startsAtRight = now.isEmpty() ? layoutDirection() == Qt::RightToLeft : now.isRightToLeft();
    const Qt::Alignment side = Qt::AlignAbsolute | (startsAtRight ? Qt::AlignRight : Qt::AlignLeft);
    QTextOption option = _multi->document()->defaultTextOption();
    if (option.textDirection() == wanted && option.alignment() == side)
        return;
    option.setTextDirection(wanted);
    option.setAlignment(side);
    _multi->document()->setDefaultTextOption(option);
}

int AppTextField::_errorHeight() const
{
    if (_error->isHidden())
        return 0;
    const int width = qMax(1, this->width() > 0 ? this->width() : 200 + 2 * contentPadding);
    return _error->heightForWidth(width);
}

int AppTextField::_labelPixelSize(bool floating) const
{
    return floating ? floatingLabelSize : 16;
}

QRectF AppTextField::_outline() const
{
    // The floating label sits on the top border, so the border starts half a label
    // below the top.
    return QRectF(rect()).adjusted(1.5, floatingLabelSize / 2.0 + 1.5, -1.5, -1.5 - _errorHeight());
}

QSize AppTextField::sizeHint() const
{
    const QSize editor = _editor->sizeHint();
    const int lineHeight = _line ? QFontMetrics(_editor->font()).height() + 2 : _editor->height();
    const int height = qMax(lineHeight, _options.suffix ? _options.suffix->sizeHint().height() : 0)
        + 2 * contentPadding + _errorHeight();
    return { qMax(editor.width(), 200) + 2 * contentPadding, height };
}

QSize AppTextField::minimumSizeHint() const
{
    return { 120, sizeHint().height() };
}

void AppTextField::paintEvent(QPaintEvent *)
{
    const AppPalette &p = AppPalette::current();
    const bool focused = _editor->hasFocus();
    const bool floating = isLabelFloating();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF outline = _outline();
    const qreal borderWidth = focused ? 2.5 : 1.5;
    const QColor border = !isEnabled() ? withOpacity(p.text, 0.38) : hasError() ? p.error : p.gold;

    QFont labelFont = font();
    labelFont.setPixelSize(_labelPixelSize(floating));
    labelFont.setWeight(floating ? QFont::Bold : QFont::Normal);
    labelFont = textface::forText(labelFont, _options.label);
    const QFontMetricsF metrics(labelFont);
    const qreal labelWidth = _options.label.isEmpty() ? 0 : metrics.horizontalAdvance(_options.label);

    // The outline, with a gap in its top edge for a floating label.
    QPainterPath path;
    path.addRoundedRect(outline, radius, radius);
    painter.save();
    if (floating && labelWidth > 0) {
        const qreal start = contentPadding - 4;
        const QRectF gapLogical(start, 0, labelWidth + 8, outline.top() + borderWidth + 1);
        QRectF gap = gapLogical;
        if (layoutDirection() == Qt::RightToLeft)
            gap.moveLeft(width() - gapLogical.right());
        QRegion clip(rect());
        clip -= QRegion(gap.toAlignedRect());
        painter.setClipRegion(clip);
    }
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();

    if (_options.label.isEmpty())
        return;
    painter.setFont(labelFont);
    painter.setPen(floating ? (hasError() ? p.error : p.gold) : p.muted);
    QRectF box;
    if (floating) {
        box = QRectF(contentPadding, 0, labelWidth + 1, metrics.height());
    } else {
        // Where the text starts: after a leading icon.
        const QRect editor = QStyle::visualRect(layoutDirection(), rect(), _editor->geometry());
        box = QRectF(editor.left(), editor.top(), qMax(0, width() - editor.left() - contentPadding),
                     qMax<qreal>(editor.height(), metrics.height()));
        if (_line)
            box.moveTop(editor.center().y() - metrics.height() / 2.0);
    }
    if (layoutDirection() == Qt::RightToLeft)
        box.moveLeft(width() - box.right());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter;
    // The label reads in its own direction at the field's start edge: a fixed Arabic
    // label on an English page ("كود اللون (مثال: FF5733)") stays a right-to-left line.
    const int direction = bidicontrols::ownDirection(_options.label, layoutDirection()) == Qt::RightToLeft
        ? Qt::TextForceRightToLeft
        : Qt::TextForceLeftToRight;
    painter.drawText(box, int(align) | Qt::TextSingleLine | direction,
                     metrics.elidedText(_options.label, Qt::ElideRight, box.width()));
}

bool AppTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _editor) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            _updatePlaceholder();
            update();
        } else if (_multi && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && _options.inputAction == InputAction::send) {
                // As in desktop chat: Enter sends, Shift+Enter breaks the line.
                if (key->modifiers() & Qt::ShiftModifier)
                    _multi->textCursor().insertText(u"\n"_s);
                else
                    _submit();
                return true;
            }
            // Enter adds a line to any other multi-line field; Ctrl+Enter submits it.
            if (enter && (key->modifiers() & Qt::ControlModifier)) {
                _submit();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppTextField::focusInEvent(QFocusEvent *event)
{
    _editor->setFocus(event->reason());
}

void AppTextField::mousePressEvent(QMouseEvent *event)
{
    _editor->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void AppTextField::showEvent(QShowEvent *event)
{
    _retranslate();
    QWidget::showEvent(event);
}

void AppTextField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::EnabledChange) {
        _applyRowMargins();
        _updateTextDirection();
        update();
    } else if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        _retranslate();
    QWidget::changeEvent(event);
}
