#pragma once

#include "toolkit/variant_value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <functional>
#include <optional>

class QWidget;

// Named routes: a name and a page builder whose argument type the table checks.
// Matching is by exact, case-sensitive equality of the whole name. A request whose
// name is unknown, whose required argument is missing, or whose argument has another
// type than the route takes gives no page (build() answers nullptr and says why);
// the navigator then shows the not-found page. No conversion is ever made: a number
// is not an id, a QVariantMap is not a QVariantHash.
//
//   routes.add(u"/cart"_s, [] { return new CartScreen; });                       // no argument
//   routes.add<QString>(u"/product"_s, [](const QString &slug) { return new ProductDetailScreen(slug); });
//   routes.addOptional<QVariantMap>(u"/admin"_s, [](std::optional<QVariantMap> args) { ... });
class RouteTable
{
public:
    using Builder = std::function<QWidget *(const QVariant &argument, QString *problem)>;

    // A route that takes no argument; an argument given to it is ignored.
    template<class F>
    requires std::is_invocable_r_v<QWidget *, F>
    void add(const QString &name, F build)
    {
        _add(name, [build = std::move(build)](const QVariant &, QString *) -> QWidget * { return build(); });
    }

    // A route whose argument must be present and exactly an A.
    template<class A, class F>
    requires std::is_invocable_r_v<QWidget *, F, const A &>
    void add(const QString &name, F build)
    {
        _add(name, [build = std::move(build)](const QVariant &argument, QString *problem) -> QWidget * {
            if (!VariantValue::holds<A>(argument)) {
                *problem = _mismatch(argument, QMetaType::fromType<A>());
                return nullptr;
            }
            return build(argument.value<A>());
        });
    }

    // A route whose argument is an A or nothing at all.
    template<class A, class F>
    requires std::is_invocable_r_v<QWidget *, F, std::optional<A>>
    void addOptional(const QString &name, F build)
    {
        _add(name, [build = std::move(build)](const QVariant &argument, QString *problem) -> QWidget * {
            if (!argument.isValid())
                return build(std::optional<A>());
            if (!VariantValue::holds<A>(argument)) {
                *problem = _mismatch(argument, QMetaType::fromType<A>());
                return nullptr;
            }
            return build(std::optional<A>(argument.value<A>()));
        });
    }

    bool contains(const QString &name) const;
    // Every name of the table, in the order the routes were added.
    const QStringList &names() const { return _names; }
    // The page of the route, or nullptr with `problem` set. A builder that throws
    // counts as a refusal too.
    QWidget *build(const QString &name, const QVariant &argument, QString *problem) const;

private:
    void _add(const QString &name, Builder builder);
    static QString _mismatch(const QVariant &given, QMetaType wanted);

    QHash<QString, Builder> _routes;
    QStringList _names;
};
