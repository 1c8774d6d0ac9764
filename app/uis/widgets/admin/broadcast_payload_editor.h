#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class AppTextField;
class ExpandableTile;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SegmentedControl;

// The routing data of a broadcast notification: a JSON object the receiving app reads to
// open a screen when the notification is tapped. The rules, apart from the editor:
namespace broadcastpayload {

using Pair = QPair<QString, QString>;

// What the editor gives at send time.
struct Resolution
{
    enum class Kind { none, payload, invalid };
    Kind kind = Kind::none;
    QJsonObject payload;
};

// A pair's value as it enters the payload: text that reads as a JSON object or list (a
// nested value shown in the pairs) is that object or list again; anything else is text.
QJsonValue valueFromText(const QString &text);
// A member's value as a pair shows it: text as it is, numbers and true/false in their
// usual form, null as nothing, a nested object or list in its JSON form.
QString textFromValue(const QJsonValue &value);

// The pairs as an object: keys and values trimmed, blank keys skipped, a later key
// replacing an earlier one's value.
QJsonObject objectFromPairs(const QList<Pair> &pairs);
// The pairs as indented JSON text; empty when no pair has a key.
QString jsonFromPairs(const QList<Pair> &pairs);
// The pairs of a JSON text: none when it is blank (nothing to take); invalid when it is
// not a JSON object (see `valid`); one empty pair for an object without members.
struct PairsFromJson
{
    bool valid = true;
    std::optional<QList<Pair>> pairs; // none: blank text, keep the pairs as they are
};
PairsFromJson pairsFromJson(const QString &json);

// Pairs: both blank skips a pair; a value without a key makes the whole invalid.
Resolution resolvePairs(const QList<Pair> &pairs);
// JSON text: blank or "{}" is no payload; anything but an object is invalid.
Resolution resolveJson(const QString &json);

} // namespace broadcastpayload

// The "advanced routing" section of the broadcast composer: closed at first; inside, a
// choice between key and value pairs and raw JSON. Switching converts one into the other;
// switching to pairs while the JSON is not an object is refused with a message, so
// nothing typed is lost. Only the open section's current editor counts at send time.
// Parts: "payloadTile", "payloadMode" (segments "segment_pairs", "segment_json"),
// "payloadKey<i>", "payloadValue<i>", "payloadDelete<i>", "payloadAdd", "payloadJson".
class BroadcastPayloadEditor : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { pairs, json };

    explicit BroadcastPayloadEditor(QWidget *parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    Mode mode() const { return _mode; }
    // Switches the editor as the segments do; false (and a message) when refused.
    bool switchTo(Mode mode);
    QList<broadcastpayload::Pair> pairs() const;
    QString jsonText() const;
    void setJsonText(const QString &text);
    void setPairs(const QList<broadcastpayload::Pair> &pairs);
    void addPair();
    void removePair(int index);

    broadcastpayload::Resolution resolve() const;
    // Closed, pairs, one empty pair, no JSON.
    void reset();
    // Texts in the language in force.
    void retranslate();

Q_SIGNALS:
    // Anything that changes what a send would take.
    void changed();
    // A switch was refused; the text says why.
    void refused(const QString &message);

private:
    struct Row
    {
        QWidget *widget;
        AppTextField *key;
        AppTextField *value;
        QToolButton *remove;
    };

    void _rebuildRows(const QList<broadcastpayload::Pair> &pairs);
    void _updateMode();
    void _retranslateRows();

    Mode _mode = Mode::pairs;
    ExpandableTile *_tile = nullptr;
    SegmentedControl *_modeControl = nullptr;
    QWidget *_pairsPanel = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<Row> _rows;
    QPushButton *_add = nullptr;
    AppTextField *_json = nullptr;
};
