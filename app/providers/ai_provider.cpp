/*
 * Keeps a chat list and fills it from an assistant's JSON answers. Sending appends the user's
 * entry, awaits the API, has the answer's products patched to the shape the product reader
 * expects, then appends the reply. A conversation counter, compared after the wait, ties each
 * answer or failure to the user it was asked for.
 */
#include "providers/ai_provider.h"

#include "apis/ai_api.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

namespace {

// A missing key and an explicit null both count as not given; an empty string or 0 counts as
// given.
bool isGiven(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

// The assistant names the store only by "name" and may leave out the list price.
QJsonValue patchedProduct(const QJsonValue &value)
{
    if (!value.isObject())
        return value; // refused by the read that follows
    QJsonObject product = value.toObject();
    if (product.value(QLatin1String("merchant")).isObject()) {
        QJsonObject merchant = product.value(QLatin1String("merchant")).toObject();
        if (isGiven(merchant, "name")) {
            const QJsonValue name = merchant.value(QLatin1String("name"));
            merchant.insert(u"store_name_ar"_s, name);
            merchant.insert(u"store_name_en"_s, name);
            merchant.insert(u"store_name_ku"_s, name);
        }
        // toObject() returned a copy, so the changed merchant must be put back to take effect.
        product.insert(u"merchant"_s, merchant);
    }
    // With only a current price of 5000, the base price becomes 5000 too; a base price that was
    // sent is kept.
    if (!isGiven(product, "base_price_minor") && isGiven(product, "current_price_minor"))
        product.insert(u"base_price_minor"_s, product.value(QLatin1String("current_price_minor")));
    return product;
}

} // namespace

AIProvider::AIProvider(AiApi &api, std::optional<QString> userId, QObject *parent)
    : ChangeNotifier(parent)
    , _api(api)
    , _userId(std::move(userId))
{ }

AIChatMessage AIProvider::readAnswer(const QJsonObject &answer)
{
    const QJsonObject data = JsonRead::object(answer, "data");
    const QJsonValue products = data.value(QLatin1String("products"));
    QJsonArray patched;
    if (!products.isUndefined() && !products.isNull()) {
        // toArray() would turn a wrong kind into an empty list and hide the error; only a missing
        // or null value may pass as no products.
        if (!products.isArray())
            throw JsonReadError(u"data.products"_s, u"a list"_s);
        for (const QJsonValue &product : products.toArray())
            patched.append(patchedProduct(product));
    }
    return {
        .message = JsonRead::text(data, "message"),
        .isUser = false,
        .products = readEach<ProductSummary>(patched, u"data.products"_s),
    };
}

QCoro::Task<> AIProvider::sendMessage(std::optional<QString> imagePath, QString text)
{
    _messages = QList<AIChatMessage>(_messages)
        << AIChatMessage { .message = text, .isUser = true, .products = std::nullopt };
    _isLoading = true;
    notifyListeners();

    // Taken before the wait, since updateUser() can run while this coroutine is suspended.
    const quint64 conversation = _conversation;
    AIChatMessage reply;
    try {
        const QJsonObject answer = co_await _api.sendMessage(imagePath, text);
        // Read inside the try, so a malformed answer clears the loading flag just as a failed
        // request does.
        reply = readAnswer(answer);
    } catch (...) {
        // The failure goes to the caller; the flag belongs to this conversation only.
        if (conversation == _conversation) {
            _isLoading = false;
            notifyListeners();
        }
        throw;
    }
    // The user changed while the answer was on its way: it is not the new user's.
    if (conversation != _conversation)
        co_return;
    _messages = QList<AIChatMessage>(_messages) << reply;
    _isLoading = false;
    notifyListeners();
}

void AIProvider::clearMessages()
{
    _messages = {};
    _isLoading = false;
    notifyListeners();
}

void AIProvider::updateUser(std::optional<QString> userId)
{
    if (userId == _userId)
        return;
    _userId = std::move(userId);
    // Makes the comparison in a sendMessage() still waiting fail, so it leaves the new list and
    // flag alone.
    ++_conversation;
    _messages = {};
    _isLoading = false;
    notifyListeners();
}
