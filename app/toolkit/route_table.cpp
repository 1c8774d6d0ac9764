/*
 * Keeps the builders in a hash for lookup and the names in a list for their order. build() finds a
 * builder, runs it and turns a null page or a standard exception into nullptr plus a sentence in
 * the problem text. The argument checks sit in the lambdas that the header's templates wrap around
 * each builder.
 */
#include "toolkit/route_table.h"

#include <QDebug>
#include <QWidget>
#include <exception>

using namespace Qt::StringLiterals;

void RouteTable::_add(const QString &name, Builder builder)
{
    if (_routes.contains(name)) {
        // The first entry of a name wins, as it would in a table read from the top.
        qWarning("route %s is declared twice; the first declaration stays", qPrintable(name));
        return;
    }
    _routes.insert(name, std::move(builder));
    _names.append(name);
}

bool RouteTable::contains(const QString &name) const
{
    return _routes.contains(name);
}

QWidget *RouteTable::build(const QString &name, const QVariant &argument, QString *problem) const
{
    // Gives builders a string to write to even when the caller passed none, as they dereference
    // the pointer unchecked.
    QString ignored;
    if (!problem)
        problem = &ignored;
    const auto found = _routes.constFind(name);
    if (found == _routes.constEnd()) {
        *problem = u"no route named %1"_s.arg(name);
        return nullptr;
    }
    try {
        // A null page with text in the problem string is read as the builder's own refusal, so the
        // string should come in empty.
        QWidget *page = (*found)(argument, problem);
        if (!page && problem->isEmpty())
            *problem = u"route %1 made no page"_s.arg(name);
        else if (!page)
            *problem = u"route %1: %2"_s.arg(name, *problem);
        return page;
    } catch (const std::exception &error) {
        *problem = u"route %1 failed: %2"_s.arg(name, QString::fromUtf8(error.what()));
        return nullptr;
    }
}

QString RouteTable::_mismatch(const QVariant &given, QMetaType wanted)
{
    // An invalid variant means that no argument was given. An int given to a QString route yields
    // "it takes QString, not int", which build() prefixes with the route's name.
    if (!given.isValid())
        return u"its %1 argument is missing"_s.arg(QString::fromLatin1(wanted.name()));
    return u"it takes %1, not %2"_s.arg(QString::fromLatin1(wanted.name()),
                                        QString::fromLatin1(given.metaType().name()));
}
