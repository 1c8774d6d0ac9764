#include "toolkit/route_table.h"

#include <QDebug>
#include <QWidget>
#include <exception>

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
    QString ignored;
    if (!problem)
        problem = &ignored;
    const auto found = _routes.constFind(name);
    if (found == _routes.constEnd()) {
        *problem = QStringLiteral("no route named %1").arg(name);
        return nullptr;
    }
    try {
        QWidget *page = (*found)(argument, problem);
        if (!page && problem->isEmpty())
            *problem = QStringLiteral("route %1 made no page").arg(name);
        else if (!page)
            *problem = QStringLiteral("route %1: %2").arg(name, *problem);
        return page;
    } catch (const std::exception &error) {
        *problem = QStringLiteral("route %1 failed: %2").arg(name, QString::fromUtf8(error.what()));
        return nullptr;
    }
}

QString RouteTable::_mismatch(const QVariant &given, QMetaType wanted)
{
    if (!given.isValid())
        return QStringLiteral("its %1 argument is missing").arg(QString::fromLatin1(wanted.name()));
    return QStringLiteral("it takes %1, not %2")
        .arg(QString::fromLatin1(wanted.name()), QString::fromLatin1(given.metaType().name()));
}
