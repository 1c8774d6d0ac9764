// The shopping assistant: canned answers in the asker's script with products of the
// catalogue that match the question's words or kind, and a daily limit per user.

#include "demo_server.h"
#include "route_helpers.h"
#include "routes.h"
#include "views.h"

#include <QDate>
#include <QRegularExpression>

namespace demo {

namespace {

// The Arabic refusal in chat spells this number out as text, so the two must change together.
constexpr int dailyLimit = 10;
// This is 5,242,880 bytes. The check in chat is strict, so an image of exactly this size still
// passes.
constexpr qint64 maxImageBytes = 5 * 1024 * 1024;
constexpr int suggestionCount = 4;

// One product family the assistant recognises, with the words that point to it and an answer for
// each script.
struct Kind
{
    // Compared for equality with a product's product_type, so it must be spelled as in the
    // catalogue.
    QString productType;
    // Searched as substrings of the lower-cased message, so these must be lower case. A short word
    // also hits inside longer ones: "express" contains "press".
    QStringList words;
    QString answerAr;
    QString answerEn;
};

// The order of the list matters, because chat stops at the first family with a matching word. The
// list is built on the first call and kept, so the returned reference stays valid.
const QList<Kind> &kinds()
{
    static const QList<Kind> list {
        { QStringLiteral("fabric"),
          { QStringLiteral("قماش"), QStringLiteral("أقمشة"), QStringLiteral("اقمشة"), QStringLiteral("قوماش"),
            QStringLiteral("fabric"), QStringLiteral("cloth"), QStringLiteral("textile") },
          QStringLiteral("هذه أقمشة مختارة من متاجرنا، يمكنك طلب القطع بالطول الذي تريده."),
          QStringLiteral(
              "Here are fabrics from our stores; you can order them cut to the length you need.") },
        { QStringLiteral("balloon_press"),
          { QStringLiteral("بالون"), QStringLiteral("بالونات"), QStringLiteral("طباعة"),
            QStringLiteral("باڵۆن"), QStringLiteral("balloon"), QStringLiteral("press") },
          QStringLiteral("هذه تصاميم طباعة بالونات متوفرة الآن."),
          QStringLiteral("These balloon press designs are available now.") },
        { QStringLiteral("sponge"),
          { QStringLiteral("اسفنج"), QStringLiteral("إسفنج"), QStringLiteral("سفنج"),
            QStringLiteral("ئیسفەنج"), QStringLiteral("sponge"), QStringLiteral("foam"),
            QStringLiteral("mattress") },
          QStringLiteral("هذه أنواع الإسفنج المتوفرة بدرجات وأطوال مختلفة."),
          QStringLiteral("These sponges come in several grades and lengths.") },
    };
    return list;
}

// Counts letters per script; digits, spaces and punctuation count for neither. A tie, or a message
// without letters, gives false and so an Arabic answer. "fabric قماش" has 6 Latin against 4 Arabic
// letters and is answered in English.
bool looksLatin(const QString &text)
{
    int latin = 0;
    int arabic = 0;
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            ++latin;
        else if (c.script() == QChar::Script_Arabic)
            ++arabic;
    }
    return latin > arabic;
}

Reply chat(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QString message = textOf(body.value(QStringLiteral("message"))).trimmed();
    const MultipartPart *image = request.file(QStringLiteral("image"));
    if (message.isEmpty() && !image)
        return invalid({ { QStringLiteral("message"), QStringLiteral("Please type or select an image") } });
    if (image && image->data.size() > maxImageBytes)
        return invalid({ { QStringLiteral("image"), QStringLiteral("Image is too large (max 5MB)") } });

    // The daily allowance, counted per user and calendar day.
    const QString usageId = request.userId() + u'@' + QDate::currentDate().toString(Qt::ISODate);
    // The record's id holds the date, so a new day finds no record and starts from zero without
    // any reset.
    const std::optional<QJsonObject> usage = server.store().find(QStringLiteral("ai_usage"), usageId);
    const int used = usage ? usage->value(QStringLiteral("count")).toInt() : 0;
    // With 9 used, the request passes and is saved as the tenth; with 10 used, it is refused.
    // Requests refused above for their content are not counted.
    if (used >= dailyLimit)
        return fail(429, QStringLiteral("لقد وصلت إلى الحد اليومي من الطلبات (10). يرجى المحاولة غداً."));
    if (usage)
        server.store().update(QStringLiteral("ai_usage"), usageId, { { QStringLiteral("count"), used + 1 } });
    else
        server.store().insert(QStringLiteral("ai_usage"),
                              { { QStringLiteral("id"), usageId }, { QStringLiteral("count"), 1 } });

    const bool english = looksLatin(message);
    const QString lowered = message.toLower();
    const QList<QJsonObject> products
        = server.store().where(QStringLiteral("products"), [&](const QJsonObject &p) {
              return views::isProductVisible(server.store(), p);
          });

    QList<QJsonObject> found;
    QString answer;
    // Only the first matching family is used. If the shop has no visible product of that type,
    // found stays empty and the steps below replace this answer.
    for (const Kind &kind : kinds()) {
        if (std::none_of(kind.words.begin(), kind.words.end(),
                         [&](const QString &w) { return lowered.contains(w); }))
            continue;
        for (const QJsonObject &product : products)
            if (str(product, "product_type") == kind.productType && found.size() < suggestionCount)
                found.append(product);
        answer = english ? kind.answerEn : kind.answerAr;
        break;
    }
    // Second attempt, by title. Any single word of the message found in any of the three titles is
    // enough.
    if (found.isEmpty() && !lowered.isEmpty()) {
        const QStringList words
            = lowered.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QJsonObject &product : products) {
            const QString titles = (str(product, "title_ar") + u' ' + str(product, "title_ku") + u' '
                                    + str(product, "title_en"))
                                       .toLower();
            // Words under three characters are skipped, since they would match inside almost any
            // title.
            if (found.size() < suggestionCount
                && std::any_of(words.begin(), words.end(),
                               [&](const QString &w) { return w.size() >= 3 && titles.contains(w); }))
                found.append(product);
        }
        if (!found.isEmpty())
            answer = english ? QStringLiteral("I found these products for you.")
                             : QStringLiteral("وجدت لك هذه المنتجات.");
    }
    // Last resort: featured products. An image sent without text gets here directly, and the image
    // affects only the wording of the answer.
    if (found.isEmpty()) {
        for (const QJsonObject &product : products)
            if (product.value(QStringLiteral("is_featured")).toBool() && found.size() < suggestionCount)
                found.append(product);
        if (image)
            answer = english ? QStringLiteral("Here are products close to your photo.")
                             : QStringLiteral("هذه منتجات قريبة من الصورة التي أرسلتها.");
        else
            answer = english
                ? QStringLiteral("I could not find an exact match; here are some of our popular products.")
                : QStringLiteral("لم أجد تطابقاً دقيقاً، هذه بعض منتجاتنا الأكثر طلباً.");
    }

    QJsonArray suggestions;
    for (const QJsonObject &product : found)
        suggestions.append(views::productSummary(server.store(), product));
    // The count was read before this request was added, hence the extra one: with 3 used before,
    // 10 - 3 - 1 leaves 6.
    return ok(QJsonObject { { QStringLiteral("message"), answer },
                            { QStringLiteral("products"), suggestions },
                            { QStringLiteral("remaining_today"), dailyLimit - used - 1 } });
}

} // namespace

// The route needs a signed-in user because chat counts usage by user id. The handler keeps a
// pointer to the server, which must outlive its routes.
void registerAiRoutes(DemoServer &server)
{
    DemoServer *s = &server;
    server.route(QStringLiteral("POST"), QStringLiteral("ai/chat/"), Access::User,
                 [s](DemoRequest &r) { return chat(*s, r); });
}

} // namespace demo
