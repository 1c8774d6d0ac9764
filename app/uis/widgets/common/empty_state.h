#pragma once

#include <QIcon>
#include <QWidget>

class ElidedTextLabel;

// What a screen shows where a loaded list is empty: a centred card with a gold icon in
// a soft circle, a title, a message and, when given, an action button.
// Object name "emptyState"; parts "emptyStateTitle", "emptyStateMessage".
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    EmptyState(const QString &title, const QString &message, const QIcon &icon, QWidget *action = nullptr,
               QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    QWidget *action() const { return _action; }
    // The card holding everything.
    QWidget *card() const { return _card; }

private:
    ElidedTextLabel *_title = nullptr;
    ElidedTextLabel *_message = nullptr;
    QWidget *_action = nullptr;
    QWidget *_card = nullptr;
};
