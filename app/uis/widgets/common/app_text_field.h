#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ToneIcon;

// A text input with an outlined gold border (thicker while focused), a label that
// floats above the text once there is text or focus, an optional hint and an optional
// button at the end. Text is 18, semi-bold; left-to-right text gets a letter spacing of
// 1.2, right-to-left text none, since spacing would break the joining of Arabic and
// Kurdish letters. Obscured text shows "•" for every character.
// Optional parts: a leading icon, a clear button (shown while there is text), an error
// line under the field (the border turns red), and a multi-line field that grows with
// its text from minLines to maxLines and scrolls beyond (Enter adds a line, Ctrl+Enter
// submits; with the send action Enter submits and Shift+Enter adds a line, as in
// desktop chat). Assistive technology names the
// editor by the label (the hint when there is none) and describes it by the error.
// Object name "appTextField" unless the screen gives another; the inner editor is
// "appTextFieldInput", the parts "appTextFieldIcon", "appTextFieldClear" and
// "appTextFieldError".
//
//   _note = new AppTextField({ .label = texts.t(u"notes"_s), .maxLines = 4, .minLines = 1,
//                              .clearable = true }, this);
//   ...on a refused save: _phone->setError(texts.t(u"enter_valid_iraqi_phone"_s));
class AppTextField : public QWidget
{
    Q_OBJECT

public:
    enum class KeyboardType { text, multiline, number, phone, email, url };
    enum class InputAction { none, next, done, send, search };

    struct Options
    {
        QString label;
        QString hint;
        std::optional<KeyboardType> keyboardType; // none: text, or multiline for more lines
        InputAction inputAction = InputAction::none;
        int maxLines = 1;
        bool obscure = false;
        bool readOnly = false;
        QWidget *suffix = nullptr; // owned by the field
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onSubmitted;
        // With more than one line: the least lines shown; none keeps maxLines at all times.
        std::optional<int> minLines = {};
        QString leadingIcon = {}; // a name of the icon font
        bool clearable = false;
    };

    explicit AppTextField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    QString label() const { return _options.label; }
    void setHint(const QString &hint);
    void setObscure(bool obscure);
    void setReadOnly(bool readOnly);
    // A text under the field, in red, with a red border; empty removes it.
    void setError(const QString &error);
    QString error() const;
    bool hasError() const { return !error().isEmpty(); }
    // The lines a multi-line field shows now.
    int shownLines() const { return _shownLines; }

    KeyboardType keyboardType() const;
    bool isMultiLine() const { return _options.maxLines > 1; }
    bool isLabelFloating() const;
    // The text's letter spacing now: 1.2 for left-to-right text, 0 for right-to-left.
    qreal letterSpacing() const;

    // The editor: a QLineEdit for one line, a QPlainTextEdit for more.
    QWidget *editor() const { return _editor; }
    QLineEdit *lineEdit() const { return _line; }
    QPlainTextEdit *textEdit() const { return _multi; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The widget given as suffix.
    QWidget *suffix() const { return _options.suffix; }
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _textChanged();
    void _submit();
    void _updateTextFont();
    void _updatePlaceholder();
    void _updateAccessibleName();
    void _updateClear();
    void _fitLines();
    void _updateTextDirection();
    void _applyRowMargins();
    void _retranslate();
    int _errorHeight() const;
    int _labelPixelSize(bool floating) const;
    QRectF _outline() const;

    Options _options;
    QVBoxLayout *_column = nullptr;
    QHBoxLayout *_row = nullptr;
    ToneIcon *_icon = nullptr;
    QToolButton *_clear = nullptr;
    QLabel *_error = nullptr;
    int _shownLines = 1;
    QWidget *_editor = nullptr;
    QPointer<QLineEdit> _line;
    QPointer<QPlainTextEdit> _multi;
    QString _lastText;
};
