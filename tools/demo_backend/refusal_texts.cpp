/*
 * Turns English refusal sentences into Arabic or Kurdish through a fixed table keyed by the
 * English text itself. A JSON body is parsed, its message texts are each put through the
 * single-text translation, and the result is written out again. That translation first reduces the
 * language header to a short code, then looks for the sentence, first as a whole and then as a
 * pattern with a value in it. Whatever has no match on the way, be it the language, the sentence
 * or the shape of the body, falls back to the input. The only shared state is the table, which is
 * built once and then only read, so calls may come in any order.
 */
#include "refusal_texts.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <optional>

using namespace Qt::StringLiterals;

namespace demo {

namespace {

// One sentence in both target languages. It holds bare pointers, so copying an entry is cheap, and
// the pointers stay valid because they point at string literals, which live as long as the
// program.
struct Words
{
    // Both texts must be null-terminated, since they are later read without a length. When the
    // English key has a "%1", both need one too, or the value would have no place to go.
    const char16_t *arabic;
    const char16_t *kurdish;
};

// The refusals a user of the app meets, by their English text; "%1" stands for a value.
const QHash<QString, Words> &refusals()
{
    // Built on the first call and constant afterwards. The key has to equal the sentence sent,
    // down to case and final period: rewording a refusal elsewhere without changing its key here
    // leaves that refusal in English.
    static const QHash<QString, Words> table {
        { u"Order not found."_s, { u"الطلب غير موجود.", u"داواکارییەکە نەدۆزرایەوە." } },
        { u"Product not found."_s, { u"المنتج غير موجود.", u"بەرهەمەکە نەدۆزرایەوە." } },
        { u"Shipment not found."_s, { u"الشحنة غير موجودة.", u"بارەکە نەدۆزرایەوە." } },
        { u"Driver not found."_s, { u"السائق غير موجود.", u"شۆفێرەکە نەدۆزرایەوە." } },
        { u"Ticket not found."_s, { u"التذكرة غير موجودة.", u"تیکێتەکە نەدۆزرایەوە." } },
        { u"Merchant not found."_s, { u"التاجر غير موجود.", u"بازرگانەکە نەدۆزرایەوە." } },
        { u"Delivery company not found."_s,
          { u"شركة التوصيل غير موجودة.", u"کۆمپانیای گەیاندن نەدۆزرایەوە." } },
        { u"Chat room not found."_s, { u"المحادثة غير موجودة.", u"گفتوگۆکە نەدۆزرایەوە." } },
        { u"User not found."_s, { u"المستخدم غير موجود.", u"بەکارهێنەرەکە نەدۆزرایەوە." } },
        { u"Refund not found."_s,
          { u"طلب الاسترداد غير موجود.", u"داواکاریی گەڕاندنەوەی پارە نەدۆزرایەوە." } },
        { u"Category not found."_s, { u"الفئة غير موجودة.", u"پۆلەکە نەدۆزرایەوە." } },
        { u"Cart line not found."_s, { u"هذا المنتج ليس في السلة.", u"ئەم کاڵایە لە سەبەتەکەدا نییە." } },
        { u"Application not found."_s, { u"طلب الانضمام غير موجود.", u"داواکاریی بەشداربوون نەدۆزرایەوە." } },
        { u"Address not found."_s, { u"العنوان غير موجود.", u"ناونیشانەکە نەدۆزرایەوە." } },
        { u"Variant not found."_s, { u"الخيار غير موجود.", u"جۆرەکە نەدۆزرایەوە." } },
        { u"Not found."_s, { u"غير موجود.", u"نەدۆزرایەوە." } },
        { u"This field is required."_s, { u"هذا الحقل مطلوب.", u"ئەم خانەیە پێویستە." } },
        { u"This field may not be blank."_s,
          { u"لا يمكن ترك هذا الحقل فارغاً.", u"ئەم خانەیە نابێت بەتاڵ بێت." } },
        { u"Enter a fee of 0 or more."_s,
          { u"أدخل رسماً قدره 0 أو أكثر.", u"کرێیەک لە 0 یان زیاتر بنووسە." } },
        { u"Enter 0 or more."_s, { u"أدخل 0 أو أكثر.", u"0 یان زیاتر بنووسە." } },
        { u"This order is not paid in cash."_s,
          { u"هذا الطلب غير مدفوع نقداً.", u"ئەم داواکارییە بە پارەی نەختینە نەدراوە." } },
        { u"The password needs at least 6 characters."_s,
          { u"يجب أن تتكون كلمة المرور من 6 أحرف على الأقل.", u"وشەی نهێنی دەبێت لانیکەم 6 پیت بێت." } },
        { u"No file was submitted."_s, { u"لم يُرسل أي ملف.", u"هیچ فایلێک نەنێردرا." } },
        { u"Enter a valid phone number."_s, { u"أدخل رقم هاتف صحيحاً.", u"ژمارەی مۆبایلێکی دروست بنووسە." } },
        { u"Enter a quantity from 1 to %1."_s, { u"أدخل كمية من 1 إلى %1.", u"بڕێک لە 1 تا %1 بنووسە." } },
        { u"Your cart is empty."_s, { u"سلتك فارغة.", u"سەبەتەکەت بەتاڵە." } },
        { u"Use at least %1 characters."_s, { u"استخدم %1 أحرف على الأقل.", u"لانیکەم %1 پیت بەکاربهێنە." } },
        { u"This product is not for sale."_s,
          { u"هذا المنتج غير معروض للبيع.", u"ئەم بەرهەمە بۆ فرۆشتن نییە." } },
        { u"This driver is suspended."_s, { u"هذا السائق موقوف.", u"ئەم شۆفێرە ڕاگیراوە." } },
        { u"This coupon does not exist."_s, { u"هذا الكوبون غير موجود.", u"ئەم کۆپۆنە بوونی نییە." } },
        { u"This account has been suspended."_s, { u"تم إيقاف هذا الحساب.", u"ئەم هەژمارە ڕاگیراوە." } },
        { u"Only %1 left in stock."_s, { u"بقي %1 فقط في المخزون.", u"تەنها %1 لە کۆگادا ماوە." } },
        { u"Invalid phone number or password."_s,
          { u"رقم الهاتف أو كلمة المرور غير صحيحة.", u"ژمارەی مۆبایل یان وشەی نهێنی هەڵەیە." } },
        { u"Give a rating from 1 to 5."_s, { u"اختر تقييماً من 1 إلى 5.", u"نمرەیەک لە 1 تا 5 بدە." } },
        { u"Authentication credentials were not provided."_s,
          { u"سجّل الدخول أولاً.", u"سەرەتا بچۆ ژوورەوە." } },
        { u"An account with this phone number exists."_s,
          { u"يوجد حساب بهذا الرقم.", u"هەژمارێک بەم ژمارەیە هەیە." } },
        { u"A shipment that is %1 cannot get another driver."_s,
          { u"لا يمكن تعيين سائق آخر لشحنة حالتها %1.",
            u"بارێک کە دۆخەکەی %1 بێت ناتوانرێت شۆفێری تری بۆ دیاری بکرێت." } },
        { u"Your store is not approved yet."_s,
          { u"لم تتم الموافقة على متجرك بعد.", u"فرۆشگاکەت هێشتا پەسەند نەکراوە." } },
        { u"Your store does not deliver itself."_s,
          { u"متجرك لا يوصل الطلبات بنفسه.", u"فرۆشگاکەت خۆی داواکاری ناگەیەنێت." } },
        { u"You have no store yet."_s, { u"ليس لديك متجر بعد.", u"هێشتا فرۆشگات نییە." } },
        { u"You have already reviewed this product."_s,
          { u"لقد قيّمت هذا المنتج من قبل.", u"پێشتر ئەم بەرهەمەت هەڵسەنگاندووە." } },
        { u"You have already rated the driver of this order."_s,
          { u"لقد قيّمت سائق هذا الطلب من قبل.", u"پێشتر شۆفێری ئەم داواکارییەت هەڵسەنگاندووە." } },
        { u"You have already accepted this shipment."_s,
          { u"لقد قبلت هذه الشحنة من قبل.", u"پێشتر ئەم بارەت وەرگرتووە." } },
        { u"You cannot open a conversation with your own store."_s,
          { u"لا يمكنك بدء محادثة مع متجرك.", u"ناتوانیت لەگەڵ فرۆشگاکەی خۆت گفتوگۆ بکەیتەوە." } },
        { u"You can review a product once you have received it."_s,
          { u"يمكنك تقييم المنتج بعد استلامه.", u"دوای وەرگرتنی بەرهەمەکە دەتوانیت هەڵیبسەنگێنیت." } },
        { u"You can rate the driver once the order is delivered."_s,
          { u"يمكنك تقييم السائق بعد تسليم الطلب.",
            u"دوای گەیاندنی داواکارییەکە دەتوانیت شۆفێرەکە هەڵبسەنگێنیت." } },
        { u"You already have a store."_s, { u"لديك متجر بالفعل.", u"پێشتر فرۆشگات هەیە." } },
        { u"You already have a driver application."_s,
          { u"لديك طلب انضمام كسائق بالفعل.", u"پێشتر داواکاریی شۆفێریت هەیە." } },
        { u"Use at most %1 characters."_s, { u"استخدم %1 حرفاً على الأكثر.", u"زۆرترین %1 پیت بەکاربهێنە." } },
        { u"Upload an image file."_s, { u"ارفع ملف صورة.", u"فایلی وێنەیەک ئەپلۆد بکە." } },
        { u"This ticket is closed. Open a new ticket instead."_s,
          { u"هذه التذكرة مغلقة. افتح تذكرة جديدة بدلاً منها.",
            u"ئەم تیکێتە داخراوە. لە جیاتی ئەوە تیکێتێکی نوێ بکەرەوە." } },
        { u"This product is out of stock."_s,
          { u"نفد هذا المنتج من المخزون.", u"ئەم بەرهەمە لە کۆگا نەماوە." } },
        { u"This order was canceled."_s, { u"تم إلغاء هذا الطلب.", u"ئەم داواکارییە هەڵوەشێنرایەوە." } },
        { u"This order is already paid."_s,
          { u"هذا الطلب مدفوع بالفعل.", u"پارەی ئەم داواکارییە پێشتر دراوە." } },
        { u"This option is not available."_s, { u"هذا الخيار غير متاح.", u"ئەم جۆرە بەردەست نییە." } },
        { u"This coupon needs an order of at least %1 IQD."_s,
          { u"يتطلب هذا الكوبون طلباً بقيمة %1 دينار على الأقل.",
            u"ئەم کۆپۆنە داواکارییەکی لانیکەم %1 دیناری پێویستە." } },
        { u"This coupon is no longer active."_s,
          { u"هذا الكوبون لم يعد فعالاً.", u"ئەم کۆپۆنە چیتر چالاک نییە." } },
        { u"This conversation is archived."_s, { u"هذه المحادثة مؤرشفة.", u"ئەم گفتوگۆیە ئەرشیف کراوە." } },
        { u"This address is not in your address book."_s,
          { u"هذا العنوان ليس في دفتر عناوينك.", u"ئەم ناونیشانە لە ناونیشانەکانتدا نییە." } },
        { u"The sale price must not exceed the price."_s,
          { u"يجب ألا يزيد سعر التخفيض على السعر.", u"نرخی داشکاندن نابێت لە نرخەکە زیاتر بێت." } },
        { u"The pickup code does not match."_s, { u"رمز الاستلام غير مطابق.", u"کۆدی وەرگرتن ناگونجێت." } },
        { u"The new password must differ from the current one."_s,
          { u"يجب أن تختلف كلمة المرور الجديدة عن الحالية.", u"وشەی نهێنی نوێ دەبێت جیاواز بێت لە ئێستا." } },
        { u"The current password is wrong."_s,
          { u"كلمة المرور الحالية غير صحيحة.", u"وشەی نهێنی ئێستا هەڵەیە." } },
        { u"The customer has not confirmed receipt yet."_s,
          { u"لم يؤكد العميل الاستلام بعد.", u"کڕیار هێشتا وەرگرتنی پشتڕاست نەکردۆتەوە." } },
        { u"The amount is more than your available balance."_s,
          { u"المبلغ أكبر من رصيدك المتاح.", u"بڕەکە لە باڵانسی بەردەستت زیاترە." } },
        { u"You do not have permission to perform this action."_s,
          { u"ليست لديك صلاحية لهذا الإجراء.", u"مۆڵەتی ئەم کارەت نییە." } },
        { u"Invalid request."_s, { u"طلب غير صالح.", u"داواکارییەکی نادروست." } },
        { u"Internal server error."_s, { u"حدث خطأ في الخادم.", u"هەڵەیەک لە ڕاژەکار ڕوویدا." } },
    };
    return table;
}

// The entry whose text, with "%1" standing for any value, is `english`, and that value.
std::optional<std::pair<Words, QString>> find(const QString &english)
{
    // A direct hash lookup settles the sentences without a value. The empty string returned with
    // the entry tells the caller that there is nothing to fill in.
    const auto exact = refusals().constFind(english);
    if (exact != refusals().cend())
        return std::make_pair(*exact, QString());
    // Only a sentence that is no key itself gets here, and the scan may walk the whole table. A
    // hash has no fixed order, so a sentence must fit at most one pattern; today's patterns all
    // start differently, and a new one should keep to that.
    for (auto it = refusals().cbegin(); it != refusals().cend(); ++it) {
        const qsizetype at = it.key().indexOf(QLatin1String("%1"));
        // Keys without a placeholder were already covered by the exact lookup.
        if (at < 0)
            continue;
        // The key is cut around its placeholder, which is two characters long. "Only %1 left in
        // stock." gives "Only " (5 characters) and " left in stock." (15 characters).
        const QString before = it.key().left(at);
        const QString after = it.key().mid(at + 2);
        // The sentence must be strictly longer than both fixed parts together, so the value has at
        // least one character and the two parts cannot overlap. "Only 3 left in stock." has 21
        // characters against 5 + 15 = 20, so it matches, and the one character from position 5 is
        // the value "3". The value is not checked further: it may be any text, spaces included.
        if (english.size() > before.size() + after.size() && english.startsWith(before)
            && english.endsWith(after))
            return std::make_pair(*it,
                                  english.mid(before.size(), english.size() - before.size() - after.size()));
    }
    return std::nullopt;
}

// Callers check that the value is a string first, because toString() turns any other kind into an
// empty text.
QString translated(const QJsonValue &value, const QString &language)
{
    return refusalIn(value.toString(), language);
}

} // namespace

QString refusalIn(const QString &english, const QString &language)
{
    // Keeps the first language listed, drops its quality and region, and ignores case:
    // "ckb-IQ,ar;q=0.8" becomes "ckb-IQ" and then "ckb". Quality values are not compared, so
    // "en,ar" counts as "en" and stays English.
    const QString code
        = language.section(u',', 0, 0).section(u';', 0, 0).section(u'-', 0, 0).trimmed().toLower();
    // An empty header ends here as well, before any table lookup is made.
    if (code != QLatin1String("ar") && code != QLatin1String("ckb"))
        return english;
    // A text that is already translated finds no entry, as the keys are English, and so passes
    // through a second call unchanged.
    const auto found = find(english);
    if (!found)
        return english;
    QString text
        = QString::fromUtf16(code == QLatin1String("ar") ? found->first.arabic : found->first.kurdish);
    // An empty value means the sentence was matched whole, since a pattern match yields at least
    // one character. Otherwise the value goes into the translation as it stood in the English
    // text, so a status word inside a sentence is not translated.
    return found->second.isEmpty() ? text : text.arg(found->second);
}

QByteArray refusalBodyIn(const QByteArray &body, const QString &language)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that does not parse, or whose top level is an array, is handed back byte for byte.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return body;
    QJsonObject object = document.object();
    // Either member may be missing. A missing one reads as undefined, fails the string test and is
    // therefore not added to the answer; a member holding a list or an object keeps its value.
    for (const char *key : { "message", "detail" }) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString())
            object.insert(QLatin1String(key), translated(value, language));
    }
    // Handles the errors given per field. Without such an array the member is left alone.
    if (object.value(QLatin1String("errors")).isArray()) {
        QJsonArray errors = object.value(QLatin1String("errors")).toArray();
        // The array and its entries are copies, so a change has to be stored back at each level:
        // the entry into the array, then the array into the object.
        for (qsizetype i = 0; i < errors.size(); ++i) {
            QJsonObject entry = errors.at(i).toObject();
            // Only the entry's message is replaced; its other members, such as the name of the
            // field, keep their values for the app to read.
            if (entry.value(QLatin1String("message")).isString())
                entry.insert(QLatin1String("message"),
                             translated(entry.value(QLatin1String("message")), language));
            errors[i] = entry;
        }
        // Without this the translated entries would stay in the local copy and the answer would
        // still carry the English ones.
        object.insert(QLatin1String("errors"), errors);
    }
    // The body is written anew even when no text changed, so spacing and member order can differ
    // from the input. A length worked out from the old body no longer holds, all the more as the
    // translations take a different number of UTF-8 bytes.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace demo
