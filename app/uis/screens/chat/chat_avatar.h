#pragma once

#include <QString>
#include <QWidget>

class AppLocalizations;
class NetworkImage;

// A room's status ("open", "closed", "archived") by its label in the interface's
// language; a status without one shows with its underscores as spaces.
QString chatRoomStatusText(const AppLocalizations &texts, const QString &status);

// What both chat screens show of a room's name where it has no picture: the first
// letters of its first and last words, upper-cased ("?" for a blank name). Letters are
// whole code points, so an emoji or a character outside the basic plane is never cut
// in half.
QString chatInitials(const QString &name);

// A text of the server (a name, a message preview) for a label laid out in `direction`:
// when the text reads the other way it is isolated, so "Is it available?" keeps its
// question mark at the end in a right-to-left row while the row's alignment stays.
QString chatDisplayText(const QString &text, Qt::LayoutDirection direction);

// A room's picture, 56 by 56 with rounded corners, cropped to fill; the initials of
// its name in gold in the same square when it has no picture or the picture fails.
// Object name "chatRoomAvatar"; the initials square is "chatFallbackAvatar".
class ChatRoomAvatar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 56;
    static constexpr int radius = 18;

    explicit ChatRoomAvatar(QWidget *parent = nullptr);

    // `pictureUrl` is an absolute address (empty: none).
    void setRoom(const QString &pictureUrl, const QString &name);
    QString initials() const { return _initials; }
    // True while the initials are shown instead of a picture.
    bool showsInitials() const;

private:
    NetworkImage *_picture = nullptr;
    QWidget *_fallback = nullptr; // the initials square, owned by the picture
    QString _initials;
};
