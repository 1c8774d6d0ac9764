/*
 * Finds the list or object inside a JSON answer, bare or wrapped, and can shorten a long list
 * while the answer is still raw bytes. The extract functions take a decoded QJsonValue and throw
 * when its shape does not fit. boundList works on the bytes: a ListScanner walks them once by
 * recursive descent, noting where the wanted elements end and where the closing bracket stands,
 * and boundList cuts out what lies between. The scanner looks under the same keys as extractList
 * and extractPage, so a change to those places has to be made in all three.
 */
#include "services/network/response_extraction.h"

#include "services/network/api_exception.h"
#include "utils/helpers/json_read.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace Qt::StringLiterals;

namespace responseextraction {

QJsonArray extractList(const QJsonValue &body)
{
    if (body.isArray())
        return body.toArray();
    if (body.isObject()) {
        const QJsonValue data = body.toObject().value(QLatin1String("data"));
        if (data.isArray())
            return data.toArray();
        if (data.isObject()) {
            const QJsonValue results = data.toObject().value(QLatin1String("results"));
            if (results.isArray())
                return results.toArray();
        }
    }
    throw ApiException::unexpectedList();
}

QJsonObject extractMap(const QJsonValue &body)
{
    if (!body.isObject())
        throw ApiException::unexpectedMap();
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QLatin1String("data"));
    // A "data" that is null, a list or a plain value does not count as a wrapper:
    // {"id":3,"data":null} comes back whole, "data" included.
    return data.isObject() ? data.toObject() : object;
}

QJsonObject extractEnvelopeMap(const QJsonValue &body)
{
    if (!body.isObject())
        throw ApiException::unexpectedEnvelope();
    return body.toObject();
}

namespace {

// One entry of another kind fails the whole page. The error carries the position, so a bad third
// entry under "data.results" is reported as "data.results[2]".
QList<QJsonObject> entriesOf(const QJsonArray &array, const QString &keyPath)
{
    QList<QJsonObject> entries;
    entries.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue entry = array.at(i);
        if (!entry.isObject())
            throw JsonReadError(u"%1[%2]"_s.arg(keyPath).arg(i), u"an object"_s);
        entries.append(entry.toObject());
    }
    return entries;
}

} // namespace

ApiListResult<QJsonObject> extractPage(const QJsonValue &body)
{
    if (body.isArray())
        return { entriesOf(body.toArray(), u"[]"_s), std::nullopt };
    if (!body.isObject())
        throw ApiException::unexpectedPaginated();

    const QJsonObject object = body.toObject();
    const QJsonValue meta = object.value(QLatin1String("meta"));
    // A missing or null "meta" is allowed and means no next page; another kind is refused before
    // any entry is read.
    if (!meta.isUndefined() && !meta.isNull() && !meta.isObject())
        throw JsonReadError(u"meta"_s, u"an object"_s);

    ApiListResult<QJsonObject> page;
    // When "data" is missing, null or a plain value, or an object without "results", the page
    // keeps its empty item list and nothing is thrown. extractList throws for the same bodies.
    const QJsonValue data = object.value(QLatin1String("data"));
    if (data.isObject()) {
        const QJsonValue results = data.toObject().value(QLatin1String("results"));
        if (results.isArray())
            page.items = entriesOf(results.toArray(), u"data.results"_s);
        else if (!results.isUndefined() && !results.isNull())
            throw JsonReadError(u"data.results"_s, u"a list"_s);
    } else if (data.isArray()) {
        page.items = entriesOf(data.toArray(), u"data"_s);
    }

    // toObject() gives an empty object for a missing or null "meta", so "next" then reads as
    // undefined and page.next stays unset.
    const QJsonValue next = meta.toObject().value(QLatin1String("next"));
    if (!next.isUndefined() && !next.isNull())
        page.next = JsonRead::textForm(next);
    page.meta = meta.toObject();
    return page;
}

namespace {

// Checks that bytes are one JSON text (RFC 8259: strings of well-formed UTF-8 without raw
// control characters, numbers of the grammar's form, nesting at most kDeepest) without
// making any value, and finds where the list's elements lie. It is at least as strict as
// the decoder: what it refuses goes to the decoder whole, which then says why.
class ListScanner
{
public:
    // Bounds the recursion through _value, _array and _object, so that deeply nested input cannot
    // exhaust the stack.
    static constexpr int kDeepest = 512;

    ListScanner(const QByteArray &bytes, qsizetype most)
        : _at(bytes.constData())
        , _begin(bytes.constData())
        , _end(bytes.constData() + bytes.size())
        , _most(most)
    { }

    // Scans the whole text; false when it is not well-formed or its list is ambiguous.
    bool scan()
    {
        _blanks();
        if (_at < _end && *_at == '[') {
            if (!_list())
                return false;
        } else if (_at < _end && *_at == '{') {
            if (!_object(0, Level::top))
                return false;
        } else {
            return false;
        }
        _blanks();
        // Anything but blanks after the top value makes the text ill-formed. A true result does
        // not mean a list was found: listed() is still -1 for an object without one.
        return _at == _end;
    }

    qsizetype listed() const { return _listed; }
    // Where the kept elements end and where the list's closing bracket stands (-1: no list).
    qsizetype keptEnd() const { return _keptEnd; }
    qsizetype closing() const { return _closing; }

private:
    // Which key an object is searched for: "data" at the top, "results" inside "data", none in any
    // object further in.
    enum class Level { top, data, inner };

    void _blanks()
    {
        while (_at < _end && (*_at == ' ' || *_at == '\t' || *_at == '\n' || *_at == '\r'))
            ++_at;
    }

    bool _take(char c)
    {
        if (_at == _end || *_at != c)
            return false;
        ++_at;
        return true;
    }

    qsizetype _offset() const { return _at - _begin; }

    // The list itself: its elements counted, and where the first `most` end.
    bool _list()
    {
        if (_closing >= 0)
            return false; // a second list where the list is looked for
        ++_at;
        qsizetype count = 0;
        // With a limit of 0 the cut starts right after the opening bracket, since the count below
        // never equals 0.
        qsizetype keptEnd = _most == 0 ? _offset() : -1;
        _blanks();
        if (!_take(']')) {
            for (;;) {
                if (!_value(1))
                    return false;
                // Taken before the blanks and the comma are skipped, so the kept bytes end on an
                // element and no comma is left before the closing bracket.
                if (++count == _most)
                    keptEnd = _offset();
                _blanks();
                // After a comma another value must follow: for "[1,]" the next _value meets the
                // bracket, falls through to _number and fails.
                if (_take(','))
                    continue;
                if (_at == _end || *_at != ']')
                    return false;
                ++_at;
                break;
            }
        }
        _listed = count;
        _keptEnd = keptEnd;
        // Both ways out of the scan leave _at one past the bracket, hence the minus one.
        _closing = _offset() - 1;
        return true;
    }

    bool _value(int depth)
    {
        if (depth > kDeepest)
            return false;
        _blanks();
        if (_at == _end)
            return false;
        switch (*_at) {
        case '{':
            return _object(depth, Level::inner);
        case '[':
            return _array(depth);
        case '"':
            return _string();
        case 't':
            return _word("true");
        case 'f':
            return _word("false");
        case 'n':
            return _word("null");
        default:
            return _number();
        }
    }

    bool _array(int depth)
    {
        ++_at;
        _blanks();
        if (_take(']'))
            return true;
        for (;;) {
            if (!_value(depth + 1))
                return false;
            _blanks();
            if (_take(','))
                continue;
            return _take(']');
        }
    }

    // An object; at the top and in "data" the member that holds the list is found by its
    // key, written plainly and once.
    bool _object(int depth, Level level)
    {
        ++_at;
        _blanks();
        if (_take('}'))
            return true;
        const char *listKey = level == Level::top ? "data" : level == Level::data ? "results" : nullptr;
        bool listKeySeen = false;
        for (;;) {
            _blanks();
            const char *keyStart = _at + 1;
            // _string() moves _at past the closing quote, so the key's length is _at - 1 -
            // keyStart: for "data" with its quote at offset 1, keyStart is 2, _at becomes 7 and
            // the length is 4.
            if (_at == _end || *_at != '"' || !_string())
                return false;
            bool isListKey = false;
            if (listKey) {
                const QByteArrayView key(keyStart, _at - 1 - keyStart);
                if (key.contains('\\'))
                    return false;
                isListKey = key == QByteArrayView(listKey);
                if (isListKey && listKeySeen)
                    return false;
                listKeySeen = listKeySeen || isListKey;
            }
            _blanks();
            if (!_take(':'))
                return false;
            _blanks();
            // Only an array here is the list, and only an object under the top "data" is searched
            // further. A list key with any other value is checked like an ordinary member.
            if (isListKey && _at < _end && *_at == '[') {
                if (!_list())
                    return false;
            } else if (isListKey && level == Level::top && _at < _end && *_at == '{') {
                if (!_object(depth + 1, Level::data))
                    return false;
            } else if (!_value(depth + 1)) {
                return false;
            }
            _blanks();
            if (_take(','))
                continue;
            return _take('}');
        }
    }

    bool _word(const char *word)
    {
        const qsizetype length = qsizetype(std::strlen(word));
        // The length is compared first, so memcmp never reads past the end.
        if (_end - _at < length || std::memcmp(_at, word, size_t(length)) != 0)
            return false;
        _at += length;
        return true;
    }

    bool _digits()
    {
        const char *start = _at;
        while (_at < _end && *_at >= '0' && *_at <= '9')
            ++_at;
        return _at != start;
    }

    // Stops at the first byte that cannot continue the number and leaves it to the caller: in
    // "12x" the number ends after 12, and the caller then finds neither a comma nor a closing
    // bracket.
    bool _number()
    {
        _take('-');
        if (_take('0')) {
            // A leading zero must stand alone: "0.5" passes, "01" does not.
            if (_at < _end && *_at >= '0' && *_at <= '9')
                return false;
        } else if (!_digits()) {
            return false;
        }
        if (_take('.') && !_digits())
            return false;
        if (_at < _end && (*_at == 'e' || *_at == 'E')) {
            ++_at;
            if (!_take('+'))
                _take('-');
            if (!_digits())
                return false;
        }
        return true;
    }

    // The cast is needed because isxdigit is undefined for negative values, which a plain char can
    // hold for bytes from 0x80 up.
    static bool _hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

    // A string from its opening quote past its closing one.
    bool _string()
    {
        ++_at;
        while (_at < _end) {
            const auto c = static_cast<unsigned char>(*_at);
            if (c == '"') {
                ++_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++_at;
                if (_at == _end)
                    return false;
                const char escaped = *_at++;
                if (escaped == 'u') {
                    if (_end - _at < 4 || !_hex(_at[0]) || !_hex(_at[1]) || !_hex(_at[2]) || !_hex(_at[3]))
                        return false;
                    // strchr also finds the terminating zero of its search text, so an escaped
                    // zero byte needs the separate test.
                    _at += 4;
                } else if (!std::strchr("\"\\/bfnrt", escaped) || escaped == 0) {
                    return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++_at;
                continue;
            }
            if (!_utf8Sequence())
                return false;
        }
        return false;
    }

    // One well-formed UTF-8 sequence of two to four bytes (no overlong form, no surrogate,
    // nothing past U+10FFFF).
    bool _utf8Sequence()
    {
        const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(_at[i]); };
        const unsigned char lead = byte(0);
        qsizetype length = 0;
        // Only the second byte's range depends on the lead byte. E0 80 80 would be an overlong
        // form, ED A0 80 is the surrogate U+D800 and F4 90 80 80 is U+110000; the narrowed bounds
        // refuse all three.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test must come first: it ensures that every continuation byte read here and
        // in the loop lies inside the text.
        if (_end - _at < length || byte(1) < low || byte(1) > high)
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return false;
        }
        _at += length;
        return true;
    }

    // These point into the caller's byte array and own nothing, so that array must stay alive and
    // unchanged while the scan runs.
    const char *_at;
    const char *_begin;
    const char *_end;
    qsizetype _most;
    qsizetype _listed = -1;
    qsizetype _keptEnd = -1;
    qsizetype _closing = -1;
};

} // namespace

BoundedAnswer boundList(QByteArray body, qsizetype most)
{
    ListScanner scanner(body, std::max<qsizetype>(most, 0));
    if (!scanner.scan() || scanner.listed() < 0)
        return { std::move(body), -1 };
    // A list within the limit comes back untouched, but with its count instead of -1. This also
    // covers the case where keptEnd was never set because fewer than `most` elements came.
    if (scanner.listed() <= most)
        return { std::move(body), scanner.listed() };
    // With `most` 2, {"data":[1,2,3],"meta":{}} has keptEnd 12 and closing 14: the first 12 bytes,
    // {"data":[1,2, are joined to everything from the bracket on, giving {"data":[1,2],"meta":{}}.
    // The count returned is still 3, so the caller can tell that records were left out.
    QByteArray kept;
    kept.reserve(scanner.keptEnd() + body.size() - scanner.closing());
    kept.append(QByteArrayView(body).first(scanner.keptEnd()));
    kept.append(QByteArrayView(body).sliced(scanner.closing()));
    return { std::move(kept), scanner.listed() };
}

} // namespace responseextraction
