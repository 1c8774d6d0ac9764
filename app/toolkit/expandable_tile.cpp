/*
 * Shows a clickable header that opens and closes a body widget beneath it. The header is a
 * self-painted checkable button, and its checked state mirrors the tile's expanded flag and picks
 * the chevron's direction. A click goes through setExpanded(), which brings flag, header and body
 * into step, and is then announced with toggled(). A body set later takes on the state the tile
 * already has.
 */
#include "toolkit/expandable_tile.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "utils/helpers/text_face.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class TileHeader : public QAbstractButton
{
public:
    explicit TileHeader(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"expandableTileHeader"_s);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Assigning this does not resize or repaint the header; ExpandableTile::setSubtitle() asks for
    // both.
    QString subtitle;

    QSize sizeHint() const override
    {
        const int lines = subtitle.isEmpty() ? 1 : 2;
        // With a font height of 16, a title alone needs 36 and is raised to 48, while title and
        // subtitle together need 52.
        return QSize(200, qMax(48, 16 + lines * fontMetrics().height() + 4));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor hover = tokens.text;
            hover.setAlphaF(0.05);
            painter.fillRect(rect(), hover);
        }
        const int chevron = 24;
        // Leaves margins of 16, the chevron and a gap of 8. In a header 300 wide the text gets
        // 236, from 16 to 252, and the chevron starts at 260; Bidi::visual then places both for
        // the widget's layout direction.
        const QRect textArea = Bidi::visual(this, QRect(16, 0, width() - 32 - chevron - 8, height()));
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        painter.setPen(tokens.text);
        // The title is drawn bold, so it must be shortened by bold metrics; the regular font's
        // widths could let it overrun its area.
        const QFontMetrics metrics(bold);
        if (subtitle.isEmpty()) {
            painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeading,
                             metrics.elidedText(text(), Qt::ElideRight, textArea.width()));
        } else {
            const int lineHeight = fontMetrics().height();
            // Centres both lines and the gap of 2 between them: in a height of 52 with lines of
            // 16, the title starts at 9 and the subtitle at 27.
            const int top = (height() - 2 * lineHeight - 2) / 2;
            painter.drawText(QRect(textArea.x(), top, textArea.width(), lineHeight), Qt::AlignLeading,
                             metrics.elidedText(text(), Qt::ElideRight, textArea.width()));
            // The widget's font follows its title; the subtitle takes a face of its own.
            const QFont subtitleFont = textface::forText(font(), subtitle);
            painter.setFont(subtitleFont);
            painter.setPen(tokens.muted);
            painter.drawText(
                QRect(textArea.x(), top + lineHeight + 2, textArea.width(), lineHeight), Qt::AlignLeading,
                QFontMetrics(subtitleFont).elidedText(subtitle, Qt::ElideRight, textArea.width()));
        }
        const QRectF mark = Bidi::visual(
            this, QRectF(width() - 16 - chevron, (height() - chevron) / 2.0, chevron, chevron));
        Glyphs::paint(painter, isChecked() ? Glyphs::Glyph::chevronUp : Glyphs::Glyph::chevronDown, mark,
                      tokens.accent);
    }
};

} // namespace

ExpandableTile::ExpandableTile(const QString &title, QWidget *parent)
    : QWidget(parent)
    , _header(new TileHeader(this))
{
    setObjectName(u"expandableTile"_s);
    _header->setText(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_header);
    // The button has already flipped its own check mark when clicked arrives. The new state is
    // still derived from _expanded, and setExpanded() writes it back to the header, so the two
    // cannot drift apart.
    connect(_header, &QAbstractButton::clicked, this, [this] {
        setExpanded(!_expanded);
        Q_EMIT toggled(_expanded);
    });
}

void ExpandableTile::setTitle(const QString &title)
{
    _header->setText(title);
}

void ExpandableTile::setSubtitle(const QString &subtitle)
{
    // The cast relies on the constructor, which creates the header as a TileHeader.
    static_cast<TileHeader *>(_header)->subtitle = subtitle;
    // Gaining or losing the subtitle can change the header's height, so the layout has to ask for
    // the size hint again.
    _header->updateGeometry();
    _header->update();
}

// Replaces the body; null leaves the tile without one. The old body is deleted from the event loop
// rather than at once, so a handler running inside it can still finish.
void ExpandableTile::setBody(QWidget *body)
{
    if (_body)
        _body->deleteLater();
    _body = body;
    if (body) {
        layout()->addWidget(body);
        body->setVisible(_expanded);
    }
}

// Sets the state without emitting toggled(), which is kept for clicks. setChecked() does not emit
// clicked either, so this cannot call itself through the header.
void ExpandableTile::setExpanded(bool expanded)
{
    _expanded = expanded;
    _header->setChecked(expanded);
    if (_body)
        _body->setVisible(expanded);
}
