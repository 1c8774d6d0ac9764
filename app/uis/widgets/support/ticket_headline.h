#pragma once

#include "uis/theme/app_theme.h"

#include <QWidget>

class Pill;
class QLabel;

// The head of a support ticket on the ticket list and on the ticket's page: the subject
// in bold beside the status pill, which stands at the row's top edge when the subject
// takes two lines. Parts: prefix + "Subject", prefix + "Status".
class TicketHeadline : public QWidget
{
public:
    TicketHeadline(const QString &prefix, TextRole subjectRole, QWidget *parent = nullptr);

    // The subject as the server wrote it, from the start edge of the page even when it
    // reads in another direction.
    void setSubject(const QString &subject);
    // `text` as the pill's words, in the colour of the status code `status`.
    void setStatus(const QString &text, const QString &status);

private:
    QLabel *_subject = nullptr;
    Pill *_status = nullptr;
};
