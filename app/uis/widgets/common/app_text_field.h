#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;

// A text input with an outlined gold border (thicker while focused), a label that
// floats above the text once there is text or focus, an optional hint and an optional
// button at the end. Text is 18, semi-bold; left-to-right text gets a letter spacing of
// 1.2, right-to-left text none, since spacing would break the joining of Arabic and
// Kurdish letters. Obscured text shows "•" for every character.
// Object name "appTextField" unless the screen gives another; the inner editor is
// "appTextFieldInput".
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
    };

    explicit AppTextField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    void setHint(const QString &hint);
    void setObscure(bool obscure);
    void setReadOnly(bool readOnly);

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
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _textChanged();
    void _submit();
    void _updateTextFont();
    void _updatePlaceholder();
    int _labelPixelSize(bool floating) const;
    QRectF _outline() const;

    Options _options;
    QHBoxLayout *_row = nullptr;
    QWidget *_editor = nullptr;
    QPointer<QLineEdit> _line;
    QPointer<QPlainTextEdit> _multi;
    QString _lastText;
};
