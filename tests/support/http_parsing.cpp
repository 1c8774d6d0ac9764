/*
 * Turns the raw bytes of an HTTP/1.x request into a RecordedRequest, and holds the reason phrases
 * for answers. parseRequest keeps nothing between calls: it reads the buffer from its first byte
 * each time, so a caller that gets Incomplete adds bytes and calls again with the whole buffer. It
 * checks the head, works out the connection flags, then takes the body either through readChunked
 * or by Content-Length. Only a complete body goes on to decodeBody, which fills the JSON value or
 * the multipart parts. Content that cannot be decoded does not fail the request; the raw body is
 * still there.
 */
#include "http_parsing.h"

#include <QJsonDocument>
#include <QUrl>
#include <cctype>

namespace testsupport::http {

namespace {

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Empty text is not a token, which is how parseRequest turns down a request line that begins with
// a space.
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Checked before the number conversion, because toLongLong would also take a sign: "+5" converts
// to 5 but is refused here.
bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Compares whole items, so "keep-alive, Upgrade" contains "upgrade" but not "keep". An empty list
// splits into one empty item, which matches no real token.
bool containsToken(const QByteArray &commaList, QByteArrayView token)
{
    for (const QByteArray &item : commaList.split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Drops the parameters and lowers the case: "Application/JSON; charset=utf-8" becomes
// "application/json". Parameters such as a boundary must be read from the original header, since
// their case can matter.
QByteArray mimeType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

// The outcomes of readChunked alone; parseRequest maps each one to its own ParseStatus, with
// TooLarge becoming BodyTooLarge.
enum class ChunkStatus { Incomplete, Complete, Malformed, TooLarge };

// Reads a chunked body starting at `from`; on success `end` is just past the trailers.
ChunkStatus readChunked(const QByteArray &buffer, qsizetype from, QByteArray &body, qsizetype &end,
                        qsizetype maxBody)
{
    // With "4\r\nWiki\r\n0\r\n\r\n" and from = 0, the size line ends at 1, the data starts at 3
    // and pos moves to 3 + 4 + 2 = 9. The zero chunk then puts pos at 12, where the empty line is
    // found, and end becomes 14.
    qsizetype pos = from;
    body.clear();
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        // A size line is short, so more than 1024 bytes without a line end cannot become valid by
        // waiting; fewer may just be a line still arriving.
        if (lineEnd < 0)
            return buffer.size() - pos > 1024 ? ChunkStatus::Malformed : ChunkStatus::Incomplete;
        QByteArrayView sizeText = QByteArrayView(buffer).sliced(pos, lineEnd - pos);
        // Chunk extensions are ignored: "1a;name=x" is read as 1a, a chunk of 26 bytes.
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText = sizeText.first(semicolon);
        sizeText = sizeText.trimmed();
        // Eight hex digits give at most 4294967295, so with a 64-bit qsizetype the sums with pos
        // and body.size() below cannot overflow.
        if (sizeText.isEmpty() || sizeText.size() > 8)
            return ChunkStatus::Malformed;
        // The conversion below would accept a sign or a "0x" prefix, so the digits are checked one
        // by one first. The cast is needed because isxdigit is undefined for negative char values.
        for (const char c : sizeText)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return ChunkStatus::Malformed;
        bool ok = false;
        const qsizetype size = sizeText.toByteArray().toLongLong(&ok, 16);
        if (!ok)
            return ChunkStatus::Malformed;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailer fields, then an empty line.
            for (;;) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return buffer.size() - pos > maxHeadSize ? ChunkStatus::Malformed
                                                             : ChunkStatus::Incomplete;
                // Trailer fields are stepped over without being stored; only the empty line ends
                // the body.
                const bool emptyLine = trailerEnd == pos;
                pos = trailerEnd + 2;
                if (emptyLine) {
                    end = pos;
                    return ChunkStatus::Complete;
                }
            }
        }
        // Judged by the announced size, before waiting for the data, so that an oversized chunk is
        // refused without first being buffered.
        if (body.size() + size > maxBody)
            return ChunkStatus::TooLarge;
        // The 2 is the line end after the data, which must have arrived before it can be checked
        // and skipped.
        if (buffer.size() < pos + size + 2)
            return ChunkStatus::Incomplete;
        if (QByteArrayView(buffer).sliced(pos + size, 2) != "\r\n")
            return ChunkStatus::Malformed;
        body.append(buffer.constData() + pos, size);
        pos += size + 2;
    }
}

// Reads "UTF-8''na%C3%AFve.txt" as "naïve.txt". A value without two apostrophes is taken as plain
// UTF-8 with its percent signs untouched, and any charset other than iso-8859-1 is decoded as
// UTF-8.
QString decodeExtendedValue(const QByteArray &value)
{
    // RFC 5987: charset'language'percent-encoded
    const qsizetype first = value.indexOf('\'');
    const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    if (second < 0)
        return QString::fromUtf8(value);
    const QByteArray charset = value.left(first).toLower();
    const QByteArray decoded = QByteArray::fromPercentEncoding(value.mid(second + 1));
    return charset == "iso-8859-1" ? QString::fromLatin1(decoded) : QString::fromUtf8(decoded);
}

} // namespace

// The first match wins, whatever its case. A missing header gives an empty array, so the result
// alone does not tell it from a header with an empty value.
QByteArray findHeader(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// For `form-data; name="a;b"` and "name" the result is a;b, as a semicolon inside quotes does not
// end an item. An empty `name=""` gives an empty array, not nullopt, and the first of several
// equal keys wins.
std::optional<QByteArray> headerParameter(QByteArrayView value, QByteArrayView name)
{
    // Skip the first item (the value itself), then read `key=value` or `key="value"` items.
    qsizetype pos = 0;
    // Moves pos to the next `stop` outside quotes, or to exactly value.size() if there is none.
    // The slices below rely on pos never being left beyond the end.
    auto skipTo = [&](char stop) {
        bool quoted = false;
        for (; pos < value.size(); ++pos) {
            const char c = value[pos];
            if (quoted && c == '\\') {
                ++pos;
                continue;
            }
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == stop)
                return;
        }
        pos = value.size(); // an escape or a closing quote may have stepped past the end
    };
    skipTo(';');
    // At the top of each round pos stands on a semicolon, or the loop is over.
    while (pos < value.size()) {
        ++pos; // the ';'
        const qsizetype keyStart = pos;
        while (pos < value.size() && value[pos] != '=' && value[pos] != ';')
            ++pos;
        const QByteArrayView key = value.sliced(keyStart, pos - keyStart).trimmed();
        // An item without "=" has no value; pos is already on the next semicolon or at the end, as
        // the loop expects.
        if (pos >= value.size() || value[pos] == ';')
            continue;
        ++pos; // the '='
        while (pos < value.size() && value[pos] == ' ')
            ++pos;
        QByteArray parsed;
        if (pos < value.size() && value[pos] == '"') {
            ++pos;
            for (; pos < value.size() && value[pos] != '"'; ++pos) {
                // A backslash makes the next character literal, so \" does not close the string.
                // One at the very end has nothing to escape and is kept.
                if (value[pos] == '\\' && pos + 1 < value.size())
                    ++pos;
                parsed.append(value[pos]);
            }
            // With no closing quote this goes one past the end, and the skipTo that follows brings
            // pos back.
            ++pos; // the closing quote
            skipTo(';');
        } else {
            const qsizetype start = pos;
            skipTo(';');
            parsed = value.sliced(start, pos - start).trimmed().toByteArray();
        }
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return parsed;
    }
    return std::nullopt;
}

ParseStatus parseRequest(const QByteArray &buffer, ParsedRequest &out, qsizetype maxBody)
{
    // Clears what an earlier Incomplete call left behind. The consumed count stays 0 unless the
    // result is Complete.
    out = ParsedRequest {};
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > maxHeadSize ? ParseStatus::HeadTooLarge : ParseStatus::Incomplete;
    if (headEnd > maxHeadSize)
        return ParseStatus::HeadTooLarge;
    // Set before the lines are checked, so it can also be true for a request that turns out
    // Malformed.
    out.headComplete = true;

    // Splitting at LF leaves a CR on every line but the last, whose CRLF lies beyond headEnd. Any
    // earlier line without a CR therefore ended in a bare LF, which is refused here and in the
    // header loop.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    RecordedRequest &request = out.request;

    // Request line: METHOD SP target SP HTTP/1.x
    QByteArray requestLine = lines.first();
    if (!requestLine.endsWith('\r') && lines.size() > 1)
        return ParseStatus::Malformed;
    requestLine.chop(requestLine.endsWith('\r') ? 1 : 0);
    const QList<QByteArray> parts = requestLine.split(' ');
    // Exactly three parts: a doubled space yields an empty fourth one and fails. The target must
    // be a path, so "*" and absolute URLs are refused.
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/'))
        return ParseStatus::Malformed;
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
        return ParseStatus::Malformed;
    // Refuses control characters. The unsigned cast lets bytes from 0x80 up through, such as raw
    // UTF-8; as negative chars they would count as below 0x20.
    for (const char c : parts[1])
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return ParseStatus::Malformed;
    request.method = QString::fromLatin1(parts[0]);
    request.target = parts[1];
    request.version = parts[2];
    QByteArray rawPath = request.target;
    // The fragment goes first, so a "?" behind "#" does not start a query. "/a?x=1#f" gives path
    // "/a" and rawQuery "x=1", while target keeps the whole text. Percent escapes stay in path as
    // sent.
    if (const qsizetype hash = rawPath.indexOf('#'); hash >= 0)
        rawPath.truncate(hash);
    if (const qsizetype question = rawPath.indexOf('?'); question >= 0) {
        request.rawQuery = rawPath.mid(question + 1);
        rawPath.truncate(question);
    }
    request.path = QString::fromUtf8(rawPath);
    request.query.setQuery(QString::fromUtf8(request.rawQuery));

    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (!line.endsWith('\r') && i + 1 < lines.size())
            return ParseStatus::Malformed; // a bare LF inside the head
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(' ') || line.startsWith('\t'))
            return ParseStatus::Malformed; // obsolete line folding
        const qsizetype colon = line.indexOf(':');
        // Also refuses a space between name and colon, since a space is not a token character.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return ParseStatus::Malformed;
        request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }

    // The flags are worked out before the body is read, so they are filled in even when the result
    // is Incomplete, and a caller can react to expectsContinue while the body is still to come.
    const QByteArray connection = request.header("Connection");
    out.wantsClose = containsToken(connection, "close")
        || (request.version == "HTTP/1.0" && !containsToken(connection, "keep-alive"));
    out.expectsContinue = request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    out.isUpgrade = containsToken(request.header("Upgrade"), "websocket");

    const qsizetype bodyStart = headEnd + 4;
    const QByteArray transferEncoding = request.header("Transfer-Encoding").trimmed().toLower();
    // Transfer-Encoding takes precedence: when it is present, Content-Length is not looked at.
    // Without a final chunked coding the end of the body could not be found.
    if (!transferEncoding.isEmpty()) {
        if (!transferEncoding.endsWith("chunked"))
            return ParseStatus::Malformed;
        qsizetype end = 0;
        switch (readChunked(buffer, bodyStart, request.body, end, maxBody)) {
        case ChunkStatus::Incomplete:
            return ParseStatus::Incomplete;
        case ChunkStatus::Malformed:
            return ParseStatus::Malformed;
        case ChunkStatus::TooLarge:
            return ParseStatus::BodyTooLarge;
        case ChunkStatus::Complete:
            break;
        }
        out.consumed = end;
    } else {
        qsizetype length = 0;
        const QList<QByteArray> lengths = request.headerValues("Content-Length");
        if (!lengths.isEmpty()) {
            // Repeated headers must agree as text, so "5" twice passes but "5" and "05" do not.
            // Twelve digits at most keep the sum with bodyStart far from overflow in 64 bits.
            for (const QByteArray &value : lengths)
                if (value != lengths.first() || !isDigits(value) || value.size() > 12)
                    return ParseStatus::Malformed;
            length = lengths.first().toLongLong();
        }
        // Comes before the Incomplete check, so a body announced as too large is refused at once.
        // Without a Content-Length the length is 0 and the body empty.
        if (length > maxBody)
            return ParseStatus::BodyTooLarge;
        if (buffer.size() < bodyStart + length)
            return ParseStatus::Incomplete;
        request.body = buffer.mid(bodyStart, length);
        // With headEnd 50 and length 5 the body starts at 54 and consumed is 59; bytes after that
        // belong to whatever follows this request.
        out.consumed = bodyStart + length;
    }
    decodeBody(request);
    return ParseStatus::Complete;
}

// Chooses by MIME type, with suffixes such as "application/problem+json" counted as JSON. On a
// parse error or a missing boundary the json or parts field is left as it was.
void decodeBody(RecordedRequest &request)
{
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray mime = mimeType(contentType);
    if (mime == "application/json" || mime.endsWith("+json")) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (error.error == QJsonParseError::NoError) {
            if (document.isObject())
                request.json = document.object();
            else if (document.isArray())
                request.json = document.array();
        }
    } else if (mime.startsWith("multipart/")) {
        if (const auto boundary = headerParameter(contentType, "boundary"); boundary && !boundary->isEmpty())
            request.parts = parseMultipart(request.body, *boundary);
    }
}

// With boundary "b", the body "--b\r\nA: 1\r\n\r\nhi\r\n--b--" has its headers at 5 and its data
// at 13. The next delimiter is found at 15, so data is "hi"; pos moves to 17, then 20, where "--"
// ends the loop. A body cut short gives the parts completed so far, without the unfinished one.
QList<MultipartPart> parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<MultipartPart> parts;
    const QByteArray delimiter = "--" + boundary;
    // The first delimiter may open the body or follow a preamble.
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (pos < 0)
        return parts;
    // Steps over the line end in front of the delimiter. The second test covers a body that begins
    // with that line end, where pos is 0 as well.
    if (pos > 0 || !body.startsWith(delimiter))
        pos += 2;
    // Each round starts with pos on the first dash of a delimiter.
    for (;;) {
        pos += delimiter.size();
        if (QByteArrayView(body).sliced(pos).startsWith("--"))
            break; // the closing delimiter
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0)
            break;
        pos = lineEnd + 2;

        MultipartPart part;
        // Part headers up to an empty line.
        for (;;) {
            const qsizetype end = body.indexOf("\r\n", pos);
            if (end < 0)
                return parts;
            const QByteArray line = body.mid(pos, end - pos);
            pos = end + 2;
            if (line.isEmpty())
                break;
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return parts;
            part.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return parts;
        // The line end before the delimiter belongs to the delimiter, so it is left out of the
        // data. An empty part has next equal to pos.
        part.data = body.mid(pos, next - pos);
        pos = next + 2;

        part.contentType = part.header("Content-Type");
        const QByteArray disposition = part.header("Content-Disposition");
        if (const auto name = headerParameter(disposition, "name"))
            part.name = QString::fromUtf8(*name);
        // The extended form wins when both are sent, as it can carry its charset. hasFileName
        // tells an empty file name from none at all.
        if (const auto extended = headerParameter(disposition, "filename*")) {
            part.fileName = decodeExtendedValue(*extended);
            part.hasFileName = true;
        } else if (const auto fileName = headerParameter(disposition, "filename")) {
            part.fileName = QString::fromUtf8(*fileName);
            part.hasFileName = true;
        }
        parts.append(std::move(part));
    }
    return parts;
}

// An unlisted code gets the placeholder "Status", so the phrase is never empty.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

} // namespace testsupport::http
