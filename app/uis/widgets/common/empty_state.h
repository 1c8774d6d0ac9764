#pragma once

#include <QIcon>
#include <QWidget>

class ElidedTextLabel;
class QVBoxLayout;
class StatusCircle;

// What a screen shows where a loaded list is empty: a centred card with a gold icon in
// a soft circle, a title, a message and, when given, an action button. Its colours are
// tones of the theme and texts given by translation key are read again at every change
// of language, so it follows both by itself.
// Object name "emptyState"; parts "emptyStateTitle", "emptyStateMessage".
//
//   auto *empty = new EmptyState(QString(), QString(), appicons::icon(u"inbox"_s, toneColor(Tone::accent)));
//   empty->setTitleKey(u"no_orders_yet"_s);        // translated where it is placed
//   empty->setMessage(serverText);                 // shown as it stands
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    EmptyState(const QString &title, const QString &message, const QIcon &icon, QWidget *action = nullptr,
               QWidget *parent = nullptr);

    // Texts as they stand (already translated, or the server's).
    void setTitle(const QString &title);
    void setMessage(const QString &message);
    // Texts by translation key, in the language of the place the widget is in.
    void setTitleKey(const QString &key);
    void setMessageKey(const QString &key);
    // A one-colour icon; it is painted in the accent.
    void setIcon(const QIcon &icon);
    // Replaces the action under the message (none removes it); the widget owns it.
    void setAction(QWidget *action);

    QString title() const;
    QString message() const;
    QWidget *action() const { return _action; }
    // The card holding everything.
    QWidget *card() const { return _card; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _retranslate();

    QVBoxLayout *_column = nullptr;
    StatusCircle *_circle = nullptr;
    ElidedTextLabel *_title = nullptr;
    ElidedTextLabel *_message = nullptr;
    QWidget *_action = nullptr;
    QWidget *_card = nullptr;
    QString _titleKey;
    QString _messageKey;
};
