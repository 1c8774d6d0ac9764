/*
 * Turns a room's name, status and picture into what the chat screens show. A name is split into
 * words and reduced to initials, which are painted on a square that serves as the failure view of
 * the network picture. Setting a room updates those initials first and the picture address second,
 * so whenever the picture gives way the square already carries the right letters. The text helpers
 * keep no state and can be called for any row.
 */
#include "uis/screens/chat/chat_avatar.h"

#include "classes/enums/status_vocabulary.h"
#include "toolkit/network_image.h"
#include "uis/theme/app_tokens.h"
#include "utils/localization/app_localizations.h"

#include <QPainter>
#include <QStackedLayout>

using namespace Qt::StringLiterals;

namespace {

// The first code point of `word`, both halves of a surrogate pair together.
QString firstCodePoint(QStringView word)
{
    // Reads the first character unchecked, so `word` must not be empty; words() only yields runs
    // of at least one character. A lone half of a surrogate pair is returned as it is.
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        return word.first(2).toString();
    return word.first(1).toString();
}

QList<QStringView> words(QStringView text)
{
    // The views point into the caller's text and copy nothing, so that text must outlive the list.
    QList<QStringView> found;
    qsizetype start = -1;
    // Runs one step past the end and treats that position as a space, which closes a last word
    // with nothing after it. "Ali  Omar" gives the runs 0 to 3 and 5 to 9; the double space adds
    // no empty word.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            found.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return found;
}

// The initials on a soft gold square; the colours of the look in force when painted.
class FallbackAvatar : public QWidget
{
public:
    explicit FallbackAvatar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"chatFallbackAvatar"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setInitials(const QString &initials)
    {
        if (initials == _initials)
            return;
        _initials = initials;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(toneColor(Tone::accent), 0.14));
        painter.drawRoundedRect(QRectF(rect()), ChatRoomAvatar::radius, ChatRoomAvatar::radius);
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        // Two fifths of the height in whole numbers: 56 gives 112 / 5 = 22 pixels. The floor of 12
        // also keeps the size above zero, which QFont requires.
        bold.setPixelSize(qMax(12, height() * 2 / 5));
        painter.setFont(bold);
        painter.setPen(toneColor(Tone::accent));
        painter.drawText(rect(), Qt::AlignCenter, _initials);
    }

private:
    QString _initials;
};

} // namespace

QString chatInitials(const QString &name)
{
    // Kept in a named variable because the parts below are views into it.
    const QString trimmed = name.trimmed();
    const QList<QStringView> parts = words(trimmed);
    if (parts.isEmpty())
        return u"?"_s;
    // The middle words are skipped: "Ali Hassan Omar" gives "AO", and "Ali" alone gives "A".
    QString initials = firstCodePoint(parts.first());
    if (parts.size() >= 2)
        initials += firstCodePoint(parts.last());
    return initials.toUpper();
}

QString chatRoomStatusText(const AppLocalizations &texts, const QString &status)
{
    if (conversationstatus::isOpen(status) || conversationstatus::isClosed(status))
        return texts.t(u"chat_status_"_s + status);
    if (conversationstatus::isArchived(status))
        return texts.t(u"chat_status_archived"_s);
    QString spaced = status;
    return spaced.replace(u'_', u' ');
}

QString chatDisplayText(const QString &text, Qt::LayoutDirection direction)
{
    if (text.isEmpty() || text.isRightToLeft() == (direction == Qt::RightToLeft))
        return text;
    // First-strong isolate ... pop directional isolate.
    return QChar(0x2068) + text + QChar(0x2069);
}

ChatRoomAvatar::ChatRoomAvatar(QWidget *parent)
    : QWidget(parent)
    , _picture(new NetworkImage(this))
{
    setObjectName(u"chatRoomAvatar"_s);
    setFixedSize(side, side);
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_picture);
    _picture->setFit(NetworkImage::Fit::cover);
    _picture->setCornerRadius(radius);
    _fallback = new FallbackAvatar;
    _picture->setFailureView(_fallback);
    _initials = u"?"_s;
}

void ChatRoomAvatar::setRoom(const QString &pictureUrl, const QString &name)
{
    _initials = chatInitials(name);
    // The cast holds because the constructor stores nothing but a FallbackAvatar here; the member
    // is a plain QWidget since that type is private to this source file.
    static_cast<FallbackAvatar *>(_fallback)->setInitials(_initials);
    // An empty address shows the failure view, that is the initials, at once.
    _picture->setUrl(pictureUrl.trimmed());
}

bool ChatRoomAvatar::showsInitials() const
{
    return _picture->state() == NetworkImage::State::failed;
}
