#include "uis/widgets/common/themed_label.h"

#include "toolkit/server_text.h"
#include "utils/helpers/bidi_controls.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <optional>

using namespace Qt::StringLiterals;

namespace themedlabel {

namespace {

// A wrapping QLabel aligns its text by the text's own direction, so an amount or a
// phone number alone in a right-to-left label would sit at the left. This keeps a
// label that asks for the start (or end) edge at the start (or end) edge of the
// interface: it turns the leading or trailing alignment into the absolute side for the
// label's direction when the label is shown and when its direction changes. A centred
// label, or one a screen aligned to an absolute side itself, is left alone.
class EdgeAlignment : public QObject
{
public:
    explicit EdgeAlignment(QLabel *label)
        : QObject(label)
        , _label(label)
    {
        label->installEventFilter(this);
        _apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Show
            || event->type() == QEvent::ParentChange)
            _apply();
        return false;
    }

private:
    void _apply()
    {
        const Qt::Alignment now = _label->alignment();
        if (!_applied || now != *_applied)
            _asked = now; // the screen set an alignment of its own since
        const Qt::Alignment horizontal = _asked & Qt::AlignHorizontal_Mask;
        if ((_asked & Qt::AlignAbsolute)
            || (horizontal != Qt::AlignLeading && horizontal != Qt::AlignTrailing))
            return;
        const bool startIsRight = _label->layoutDirection() == Qt::RightToLeft;
        const bool right = (horizontal == Qt::AlignLeading) == startIsRight;
        const Qt::Alignment side = Qt::AlignAbsolute | (right ? Qt::AlignRight : Qt::AlignLeft)
            | (_asked & Qt::AlignVertical_Mask);
        _applied = side;
        if (now != side)
            _label->setAlignment(side);
    }

    QLabel *_label;
    Qt::Alignment _asked;
    std::optional<Qt::Alignment> _applied;
};

} // namespace

QLabel *create(TextRole role, const QString &objectName, QWidget *parent)
{
    // Server text is cut before it is laid out, whatever the screen sets.
    auto *label = new servertext::CappedLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setFont(AppTheme::textStyle(role).font);
    new EdgeAlignment(label);
    return label;
}

QLabel *create(TextRole role, const QString &objectName, QWidget *parent, Tone tone)
{
    QLabel *label = create(role, objectName, parent);
    setTone(label, tone);
    return label;
}

QLabel *create(TextRole role, const QString &objectName, QWidget *parent, Tone tone, QFont::Weight weight)
{
    QLabel *label = create(role, objectName, parent, tone);
    label->setFont(weighted(label->font(), weight));
    return label;
}

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QFont monospaced(TextRole role)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont style = AppTheme::textStyle(role).font;
    if (style.pixelSize() > 0)
        font.setPixelSize(style.pixelSize());
    else if (style.pointSizeF() > 0)
        font.setPointSizeF(style.pointSizeF());
    return font;
}

void setTone(QLabel *label, Tone tone, qreal opacity)
{
    // A colour set before through the style sheet would cover the tone.
    if (label->styleSheet().startsWith(u"color:"_s))
        label->setStyleSheet({});
    DesignTokens::bindTextTone(label, tone, opacity);
}

void setColor(QLabel *label, const QColor &color)
{
    label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
}

void alignToStart(QLabel *label, Qt::LayoutDirection direction)
{
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    label->setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                        | vertical);
}

void alignAllToStart(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        alignToStart(label, root->layoutDirection());
}

QString isolatedLtr(const QString &text)
{
    // A closing mark inside the text must not end this isolate early, nor an override
    // in it outlast it.
    return text.isEmpty() ? text : QChar(0x2066) + bidicontrols::closed(text) + QChar(0x2069);
}

} // namespace themedlabel
