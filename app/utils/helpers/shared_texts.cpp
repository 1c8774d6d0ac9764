/*
 * Keeps a thread's seen texts in one set that the first scope creates and deletes; inner scopes
 * only use it.
 */
#include "utils/helpers/shared_texts.h"

#include <QSet>

namespace {

// The texts seen under the outermost SharedTexts of this thread, or none.
thread_local QSet<QString> *sharedTextsSeen = nullptr;

} // namespace

SharedTexts::SharedTexts()
    : _outermost(sharedTextsSeen == nullptr)
{
    if (_outermost)
        sharedTextsSeen = new QSet<QString>;
}

SharedTexts::~SharedTexts()
{
    if (!_outermost)
        return;
    delete sharedTextsSeen;
    sharedTextsSeen = nullptr;
}

QString SharedTexts::share(QString text)
{
    QSet<QString> *seen = sharedTextsSeen;
    if (!seen || text.isEmpty() || text.size() > limit)
        return text;
    // Returning the set's element, not the argument, is what shares the storage, since QString
    // copies are implicitly shared.
    const auto found = seen->constFind(text);
    if (found != seen->cend())
        return *found;
    seen->insert(text);
    return text;
}
