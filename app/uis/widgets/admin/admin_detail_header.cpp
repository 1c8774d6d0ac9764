/*
 * Assembles the header card from widgets the caller has already made, a picture and a badge, and
 * from labels it creates itself. The labels get no text here: the caller fills them through the
 * returned struct and places the card in its own layout.
 */
#include "uis/widgets/admin/admin_detail_header.h"

#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminDetailHeader adminDetailHeader(QWidget *host, const QString &prefix, QWidget *picture,
                                    const QList<AdminDetailHeader::Line> &lines, QWidget *badge,
                                    Qt::Alignment pictureAlignment)
{
    AdminDetailHeader header;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    // Picture and badge become children of the card's content, which then owns and deletes them;
    // neither may be null.
    picture->setParent(content);
    picture->setFixedSize(60, 60);
    row->addWidget(picture, 0, pictureAlignment);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    header.name = themedlabel::create(TextRole::titleLarge, prefix + u"Name"_s, content, Tone::text,
                                      QFont::ExtraBold);
    names->addWidget(header.name);
    // header.lines[i] belongs to lines[i]; an empty list leaves the name alone.
    for (const AdminDetailHeader::Line &line : lines) {
        QLabel *label = themedlabel::create(line.role, prefix + line.name, content, line.tone);
        names->addWidget(label);
        header.lines.append(label);
    }
    row->addLayout(names, 1);

    badge->setParent(content);
    row->addWidget(badge, 0, Qt::AlignTop);
    header.card = new AppCard(content, host);
    return header;
}
