/*
 * Draws a colour code as a round dot with an optional caption, and turns such codes into colours.
 * The widget stores the code as given, not the colour: the dot asks its swatch for the colour
 * whenever it paints, so a new code or a new theme needs just a repaint. The caption and the
 * tooltip are plain text made in setColorCode, which the constructor calls as its last step.
 */
#include "uis/widgets/product/fabric_color_swatch.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/themed_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Holds no colour of its own; the swatch pointer is also its parent, so it stays valid as long as
// the dot lives.
class Dot : public QWidget
{
public:
    Dot(FabricColorSwatch *swatch, int size)
        : QWidget(swatch)
        , _swatch(swatch)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppPalette::current().swatchRing, 1));
        painter.setBrush(_swatch->color());
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the ring inside: at
        // size 20 the path runs from 0.5 to 19.5 and the ring ends at 0 and 20.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    FabricColorSwatch *_swatch;
};

} // namespace

FabricColorSwatch::FabricColorSwatch(const QString &colorCode, int size, bool showCode, QWidget *parent)
    : QWidget(parent)
    , _code(colorCode)
    , _size(size)
{
    setObjectName(u"fabricColorSwatch"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::xs);
    _dot = new Dot(this, size);
    row->addWidget(_dot, 0, Qt::AlignVCenter);
    if (showCode) {
        _caption = themedlabel::create(TextRole::labelSmall, u"fabricColorSwatchCode"_s, this, Tone::muted);
        _caption->setWordWrap(false);
        QFont font = _caption->font();
        font.setPixelSize(11);
        font.setWeight(QFont::Medium);
        _caption->setFont(font);
        row->addWidget(_caption, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Must follow the making of the dot, which setColorCode uses without a check.
    setColorCode(colorCode);
}

void FabricColorSwatch::setColorCode(const QString &colorCode)
{
    _code = colorCode;
    // One "#" before the digits, whether the stored code brings its own or not.
    QString shown = colorCode.trimmed();
    // Strips leading signs alone, so "##a1f" is shown as "#a1f"; an empty code leaves a bare "#".
    while (shown.startsWith(u'#'))
        shown.remove(0, 1);
    if (_caption)
        _caption->setText(themedlabel::isolatedLtr(u"#"_s + shown));
    setToolTip(u"#"_s + shown);
    _dot->update();
}

QColor FabricColorSwatch::color() const
{
    // The fallback is looked up at the call and not stored, so an unreadable code follows the
    // theme too.
    return parseColor(_code).value_or(AppPalette::current().swatchFallback);
}

std::optional<QColor> FabricColorSwatch::parseColor(const QString &code)
{
    QString digits = code;
    digits.remove(u'#');
    if (digits.size() == 3) {
        QString doubled;
        for (const QChar digit : digits)
            doubled.append(digit).append(digit);
        digits = doubled;
    }
    if (digits.size() != 6)
        return std::nullopt;
    // Checked digit by digit: toUInt would also take a sign or blanks.
    for (const QChar digit : digits) {
        const char16_t c = digit.unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    // Six checked digits cannot fail to parse or reach the alpha byte: "aa11ff" gives 0xFFAA11FF.
    return QColor::fromRgb(QRgb(0xFF000000u | digits.toUInt(nullptr, 16)));
}

void FabricColorSwatch::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _dot->update();
}
