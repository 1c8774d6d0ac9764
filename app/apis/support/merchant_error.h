#pragma once

#include <QString>
#include <stdexcept>

// A failure the merchant service raises itself (not the server's nor the transport's):
// a refused registration or identity upload, an assignment that names neither or both
// targets, a product the store may not add. Its text form is what the screens show.
class MerchantError : public std::runtime_error
{
public:
    enum class Kind {
        plain, // "Exception: <message>"
        argument, // "Invalid argument(s): <message>"
        state, // "Bad state: <message>"
    };

    // `textKey`: the translation key of the text a user is shown instead of the text
    // form, which is written for developers.
    MerchantError(Kind kind, const QString &message, QString textKey = {})
        : std::runtime_error(message.toStdString())
        , _kind(kind)
        , _message(message)
        , _textKey(std::move(textKey))
    { }

    Kind kind() const { return _kind; }
    const QString &message() const { return _message; }
    const QString &textKey() const { return _textKey; }

    QString toString() const
    {
        switch (_kind) {
        case Kind::plain:
            return QStringLiteral("Exception: ") + _message;
        case Kind::argument:
            return QStringLiteral("Invalid argument(s): ") + _message;
        case Kind::state:
            return QStringLiteral("Bad state: ") + _message;
        }
        return _message;
    }

private:
    Kind _kind;
    QString _message;
    QString _textKey;
};
