#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

// A round dot in a fabric's colour, with an optional caption "#" + the code as stored.
// The one reading of a colour code in the program: every "#" is dropped, three digits
// are doubled (a1f is aa11ff), and anything but six hexadecimal digits gives the neutral
// grey of the theme. Object name "fabricColorSwatch"; the caption "fabricColorSwatchCode".
class FabricColorSwatch : public QWidget
{
    Q_OBJECT

public:
    FabricColorSwatch(const QString &colorCode, int size, bool showCode, QWidget *parent = nullptr);

    void setColorCode(const QString &colorCode);
    const QString &colorCode() const { return _code; }
    // The dot's colour now.
    QColor color() const;

    // The colour of a code; none when the code cannot be read.
    static std::optional<QColor> parseColor(const QString &code);

protected:
    void changeEvent(QEvent *event) override;

private:
    QString _code;
    int _size;
    QWidget *_dot = nullptr;
    QLabel *_caption = nullptr;
};
