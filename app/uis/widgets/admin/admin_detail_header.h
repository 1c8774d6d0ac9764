#pragma once

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"

#include <QList>
#include <QString>

class AppCard;
class QLabel;
class QWidget;

// The card at the top of an administrator's detail page (a customer, a store): the
// picture at the start edge (60 pixels square, at the top of the card or as
// `pictureAlignment` says), the name in large extra-bold type that wraps, the lines
// under it, and the badge at the top of the trailing end.
//
//   const AdminDetailHeader header = adminDetailHeader(host, prefix, avatarBox,
//       { { u"Phone"_s, TextRole::bodyMedium, Tone::text } }, statePill);
//   page->addWidget(header.card);
struct AdminDetailHeader
{
    struct Line
    {
        QString name; // the label is named prefix + name
        TextRole role = TextRole::bodySmall;
        Tone tone = Tone::muted;
    };

    AppCard *card = nullptr;
    QLabel *name = nullptr; // prefix + "Name"
    QList<QLabel *> lines; // in the order asked for
};

AdminDetailHeader adminDetailHeader(QWidget *host, const QString &prefix, QWidget *picture,
                                    const QList<AdminDetailHeader::Line> &lines, QWidget *badge,
                                    Qt::Alignment pictureAlignment = Qt::AlignTop);
