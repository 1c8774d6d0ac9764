/*
 * Edits the data object of a broadcast as rows of keys and values or as raw JSON text, and turns
 * the editor in use into a payload, nothing or an invalid result. The namespace functions do the
 * conversions and know nothing of the widgets. Qt's JSON reader decides what is valid and makes
 * the payload, while an ordered one keeps members in written order when text moves between rows
 * and JSON. In the widget, _mode says which editor counts, and _updateMode() brings the segments
 * and panels in line with it.
 */
#include "uis/widgets/admin/broadcast_payload_editor.h"

#include "toolkit/expandable_tile.h"
#include "toolkit/segmented_control.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace broadcastpayload {

namespace {

// Tells a syntax error apart from a valid but empty document, which the callers treat differently.
std::optional<QJsonDocument> parse(const QString &text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// QJsonObject sorts its keys; the administrator's rows keep the order they were written
// in, so the text between rows and JSON goes through an ordered reader and writer.
using PayloadJson = nlohmann::ordered_json;

std::optional<PayloadJson> parsePayloadInOrder(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The last argument turns exceptions off: bad text gives a discarded value, tested below,
    // instead of a throw.
    PayloadJson json = PayloadJson::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

// valueFromText() with the members of a nested object in their written order.
PayloadJson payloadValueInOrder(const QString &text)
{
    const QString trimmed = text.trimmed();
    // This test and the fallback to a string match valueFromText(), so a row means the same in the
    // JSON text as in the payload. Change the two together.
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        if (std::optional<PayloadJson> nested = parsePayloadInOrder(trimmed);
            nested && (nested->is_object() || nested->is_array()))
            return std::move(*nested);
    }
    return trimmed.toStdString();
}

// textFromValue() with a nested object's members in their written order.
QString payloadTextInOrder(const PayloadJson &value)
{
    if (value.is_object() || value.is_array())
        return QString::fromStdString(value.dump());
    // A lone value reads the same through Qt, which words numbers as the rows show them.
    const std::optional<QJsonDocument> document
        = parse(QString::fromStdString(PayloadJson::array({ value }).dump()));
    // The value was wrapped in a list because a QJsonDocument has an object or a list at its top:
    // 5 is written as "[5]", and element 0 comes back as "5".
    return document ? textFromValue(document->array().at(0)) : QString();
}

} // namespace

// Only a leading brace or bracket leads to parsing, so "[1,2]" becomes a list while "5" and "true"
// stay strings. Text that only starts like JSON, such as "{x", does not parse and is kept as a
// string too.
QJsonValue valueFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        if (const std::optional<QJsonDocument> nested = parse(trimmed)) {
            if (nested->isObject())
                return nested->object();
            if (nested->isArray())
                return nested->array();
        }
    }
    return trimmed;
}

QString textFromValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == double(qint64(number)) && qAbs(number) < 9.0e15)
            return QString::number(qint64(number));
        // Seventeen significant digits are enough to read the same double back; 2.5 still comes
        // out as "2.5", and 3.0 has already left above as "3".
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// Keys are compared after trimming, so " id" and "id" are one member. A value with a blank key is
// dropped here, where resolvePairs() calls the whole invalid.
QJsonObject objectFromPairs(const QList<Pair> &pairs)
{
    QJsonObject object;
    for (const Pair &pair : pairs) {
        const QString key = pair.first.trimmed();
        if (!key.isEmpty())
            object.insert(key, valueFromText(pair.second));
    }
    return object;
}

QString jsonFromPairs(const QList<Pair> &pairs)
{
    // A later key takes an earlier one's place and value, as in objectFromPairs().
    PayloadJson object = PayloadJson::object();
    // An existing key is assigned where it stands and a new one is appended: b=1, a=2, b=3 gives b
    // "3" first and then a "2".
    for (const Pair &pair : pairs) {
        const QString key = pair.first.trimmed();
        if (!key.isEmpty())
            object[key.toStdString()] = payloadValueInOrder(pair.second);
    }
    // Blank text rather than "{}" leaves the JSON field empty, and pairsFromJson() reads that as
    // nothing to take, so going back keeps the rows.
    if (object.empty())
        return {};
    // Two blanks per level, as typed by hand.
    return QString::fromStdString(object.dump(2));
}

// Both readers must accept the text as an object before a pair is made. For {"id":5,"tags":["a"]}
// the pairs are id with "5" and tags with "["a"]". The number has become text by then, so turning
// the pairs into JSON again writes "5" as a string.
PairsFromJson pairsFromJson(const QString &json)
{
    const QString trimmed = json.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Qt decides what is valid JSON, as at send time; the order comes from the text.
    const std::optional<QJsonDocument> document = parse(trimmed);
    const std::optional<PayloadJson> ordered = parsePayloadInOrder(trimmed);
    if (!document || !document->isObject() || !ordered || !ordered->is_object())
        return { .valid = false, .pairs = std::nullopt };
    QList<Pair> pairs;
    for (const auto &[key, value] : ordered->items())
        pairs.append({ QString::fromStdString(key), payloadTextInOrder(value) });
    // An object without members still gives one blank pair, so the editor has a row to type in.
    if (pairs.isEmpty())
        pairs.append(Pair());
    return { .valid = true, .pairs = pairs };
}

// One value without a key stops the loop and discards the members gathered so far. A key without a
// value is kept: screen with a blank value gives {"screen":""}. If only blank pairs were found,
// the default result says there is no payload.
Resolution resolvePairs(const QList<Pair> &pairs)
{
    QJsonObject object;
    for (const Pair &pair : pairs) {
        const QString key = pair.first.trimmed();
        const QString value = pair.second.trimmed();
        if (key.isEmpty() && value.isEmpty())
            continue;
        if (key.isEmpty())
            return { .kind = Resolution::Kind::invalid, .payload = {} };
        object.insert(key, valueFromText(value));
    }
    if (object.isEmpty())
        return {};
    return { .kind = Resolution::Kind::payload, .payload = object };
}

// Members keep their JSON types here: {"id":5} sends a number, while a row with id and 5 sends the
// string "5".
Resolution resolveJson(const QString &json)
{
    const QString trimmed = json.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<QJsonDocument> document = parse(trimmed);
    if (!document || !document->isObject())
        return { .kind = Resolution::Kind::invalid, .payload = {} };
    if (document->object().isEmpty())
        return {};
    return { .kind = Resolution::Kind::payload, .payload = document->object() };
}

} // namespace broadcastpayload

using namespace broadcastpayload;

// The widgets are made first, because the three calls at the end use them: _rebuildRows() needs
// the rows layout and its panel, and _updateMode() and retranslate() also reach the segments and
// the JSON field.
BroadcastPayloadEditor::BroadcastPayloadEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"payloadEditor"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    _tile = new ExpandableTile;
    _tile->setObjectName(u"payloadTile"_s);
    auto *panel
        = new AppCard(_tile, { .padding = QMargins(8, 8, 8, 8), .radius = 18, .fill = Tone::warmTint });
    panel->setObjectName(u"payloadPanel"_s);
    outer->addWidget(panel);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(appspacing::sm, appspacing::sm, appspacing::sm, appspacing::sm);
    column->setSpacing(appspacing::md);
    _modeControl = new SegmentedControl;
    _modeControl->setObjectName(u"payloadMode"_s);
    column->addWidget(_modeControl);
    connect(_modeControl, &SegmentedControl::selectionChanged, this, [this] {
        const Mode wanted = _modeControl->value() == u"json"_s ? Mode::json : Mode::pairs;
        // Only a real change of mode converts anything. A signal for the mode already in force
        // just lines up the view, so it cannot overwrite what was typed.
        if (wanted != _mode)
            switchTo(wanted);
        else
            _updateMode();
    });

    _pairsPanel = new QWidget;
    auto *pairsColumn = new QVBoxLayout(_pairsPanel);
    pairsColumn->setContentsMargins(0, 0, 0, 0);
    pairsColumn->setSpacing(appspacing::md);
    // The rows have a layout of their own, so rows added later stay above the add button.
    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setSpacing(12);
    pairsColumn->addLayout(_rowsLayout);
    _add = new QPushButton;
    _add->setObjectName(u"payloadAdd"_s);
    _add->setProperty("buttonStyle", u"outlined"_s);
    _add->setCursor(Qt::PointingHandCursor);
    connect(_add, &QPushButton::clicked, this, &BroadcastPayloadEditor::addPair);
    pairsColumn->addWidget(_add, 0, Qt::AlignLeading);
    column->addWidget(_pairsPanel);

    AppTextField::Options jsonOptions;
    jsonOptions.maxLines = 10;
    jsonOptions.minLines = 6;
    jsonOptions.hint = u"{\n  \"screen\": \"home\",\n  \"id\": \"123\"\n}"_s;
    jsonOptions.onChanged = [this](const QString &) { Q_EMIT changed(); };
    _json = new AppTextField(jsonOptions);
    _json->setObjectName(u"payloadJson"_s);
    column->addWidget(_json);

    _tile->setBody(body);
    // Opening or closing changes the result of resolve(), which gives no payload for a closed
    // section, so it counts as a change.
    connect(_tile, &ExpandableTile::toggled, this, [this] { Q_EMIT changed(); });

    _rebuildRows({ Pair() });
    _updateMode();
    retranslate();
}

bool BroadcastPayloadEditor::isExpanded() const
{
    return _tile->isExpanded();
}

void BroadcastPayloadEditor::setExpanded(bool expanded)
{
    if (_tile->isExpanded() == expanded)
        return;
    _tile->setExpanded(expanded);
    Q_EMIT changed();
}

// Converts from the editor being left and sets _mode only after that has worked. It does not
// compare `mode` with _mode, so the segment handler calls it only for a different mode.
bool BroadcastPayloadEditor::switchTo(Mode mode)
{
    if (mode == Mode::json) {
        _json->setText(jsonFromPairs(pairs()));
    } else {
        const PairsFromJson parsed = pairsFromJson(_json->text());
        // _mode has not changed yet, so _updateMode() puts the segment the user just pressed back
        // to the editor that stays open.
        if (!parsed.valid) {
            // Nothing typed is thrown away: the JSON stays until it reads as an object.
            _updateMode();
            Q_EMIT refused(AppLocalizations::of(this).t(u"admin_payload_fix_json"_s));
            return false;
        }
        // Blank JSON carries no pairs, and the rows from before are left as they were.
        if (parsed.pairs)
            _rebuildRows(*parsed.pairs);
    }
    _mode = mode;
    _updateMode();
    Q_EMIT changed();
    return true;
}

// Gives the texts untrimmed, because addPair() and removePair() fill the new rows from this list
// and must not alter what was typed. Trimming is left to the conversions.
QList<Pair> BroadcastPayloadEditor::pairs() const
{
    QList<Pair> list;
    for (const Row &row : _rows)
        list.append({ row.key->text(), row.value->text() });
    return list;
}

QString BroadcastPayloadEditor::jsonText() const
{
    return _json->text();
}

void BroadcastPayloadEditor::setJsonText(const QString &text)
{
    _json->setText(text);
}

// An empty list becomes one blank pair, so the editor is not left without a row.
void BroadcastPayloadEditor::setPairs(const QList<Pair> &list)
{
    _rebuildRows(list.isEmpty() ? QList<Pair> { Pair() } : list);
    Q_EMIT changed();
}

void BroadcastPayloadEditor::addPair()
{
    QList<Pair> list = pairs();
    list.append(Pair());
    _rebuildRows(list);
    Q_EMIT changed();
}

// The last row cannot be removed, which matches its disabled delete button. An index out of range
// is ignored and emits nothing.
void BroadcastPayloadEditor::removePair(int index)
{
    if (_rows.size() <= 1 || index < 0 || index >= _rows.size())
        return;
    QList<Pair> list = pairs();
    list.removeAt(index);
    _rebuildRows(list);
    Q_EMIT changed();
}

Resolution BroadcastPayloadEditor::resolve() const
{
    if (!isExpanded())
        return {};
    return _mode == Mode::pairs ? resolvePairs(pairs()) : resolveJson(_json->text());
}

// Sets _mode directly instead of calling switchTo(), which would convert the JSON and could refuse
// when it does not parse.
void BroadcastPayloadEditor::reset()
{
    _tile->setExpanded(false);
    _mode = Mode::pairs;
    _rebuildRows({ Pair() });
    _json->setText({});
    _updateMode();
    Q_EMIT changed();
}

void BroadcastPayloadEditor::retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _tile->setTitle(texts.t(u"admin_advanced_routing"_s));
    _tile->setSubtitle(texts.t(u"admin_advanced_routing_hint"_s));
    const QColor ink = toneColor(Tone::accent);
    _modeControl->setSegments({
        { u"pairs"_s, texts.t(u"admin_payload_pairs"_s), appicons::icon(u"tune"_s, ink) },
        { u"json"_s, texts.t(u"admin_payload_json"_s), appicons::icon(u"data_object"_s, ink) },
    });
    _add->setText(texts.t(u"admin_add_payload_entry"_s));
    _add->setIcon(appicons::icon(u"add"_s, ink));
    _json->setLabel(texts.t(u"admin_payload_json"_s));
    _retranslateRows();
    // The segments have just been set anew, so the selected one is applied again from _mode.
    _updateMode();
}

// Replaces all rows instead of editing them in place, so the numbers in the object names run from
// 0 without gaps. What was typed survives only through `list`, so a caller reads pairs() before
// calling this.
void BroadcastPayloadEditor::_rebuildRows(const QList<Pair> &list)
{
    for (const Row &row : std::as_const(_rows)) {
        // Out of the editor at once (a row's own delete button may be the caller).
        _rowsLayout->removeWidget(row.widget);
        row.widget->hide();
        // The new rows take the same object names, so the old ones leave the object tree now;
        // until deleteLater() takes effect a search by name could otherwise find them.
        row.widget->setParent(nullptr);
        row.widget->deleteLater();
    }
    _rows.clear();
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto *widget = new QWidget(_pairsPanel);
        auto *line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(appspacing::sm);
        AppTextField::Options keyOptions;
        keyOptions.hint = u"screen"_s;
        keyOptions.onChanged = [this](const QString &) { Q_EMIT changed(); };
        auto *key = new AppTextField(keyOptions, widget);
        key->setObjectName(u"payloadKey"_s + QString::number(i));
        key->setText(list.at(i).first);
        AppTextField::Options valueOptions;
        valueOptions.hint = u"profile"_s;
        valueOptions.onChanged = [this](const QString &) { Q_EMIT changed(); };
        auto *value = new AppTextField(valueOptions, widget);
        value->setObjectName(u"payloadValue"_s + QString::number(i));
        value->setText(list.at(i).second);
        auto *remove = new QToolButton(widget);
        remove->setObjectName(u"payloadDelete"_s + QString::number(i));
        remove->setAutoRaise(true);
        remove->setIconSize({ 22, 22 });
        remove->setCursor(Qt::PointingHandCursor);
        // The row is found by its widget at the time of the click, so a row that has already been
        // replaced matches nothing and removes nothing.
        connect(remove, &QToolButton::clicked, this, [this, widget] {
            for (int r = 0; r < _rows.size(); ++r) {
                if (_rows.at(r).widget == widget) {
                    // removePair() replaces the whole of _rows, so the loop must end here.
                    removePair(r);
                    return;
                }
            }
        });
        line->addWidget(key, 1);
        line->addWidget(value, 1);
        line->addWidget(remove, 0, Qt::AlignVCenter);
        _rowsLayout->addWidget(widget);
        _rows.append({ widget, key, value, remove });
    }
    // The new rows have no labels, icons or tooltips until this call.
    _retranslateRows();
}

// Besides the texts this sets the state of the delete buttons, which depends on the number of
// rows. So it has to run after each rebuild, not only after a change of language.
void BroadcastPayloadEditor::_retranslateRows()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool onlyOne = _rows.size() <= 1;
    for (const Row &row : std::as_const(_rows)) {
        row.key->setLabel(texts.t(u"key"_s));
        row.value->setLabel(texts.t(u"value"_s));
        row.remove->setToolTip(texts.t(u"delete"_s));
        row.remove->setAccessibleName(texts.t(u"delete"_s));
        row.remove->setIcon(
            appicons::icon(u"delete_outline"_s, toneColor(onlyOne ? Tone::muted : Tone::danger)));
        row.remove->setEnabled(!onlyOne);
    }
}

// Reads _mode and never sets it, so a caller changes _mode first. The two editors are shown in
// turn, and the hidden one keeps its content.
void BroadcastPayloadEditor::_updateMode()
{
    _modeControl->setValue(_mode == Mode::json ? u"json"_s : u"pairs"_s);
    _pairsPanel->setVisible(_mode == Mode::pairs);
    _json->setVisible(_mode == Mode::json);
}
