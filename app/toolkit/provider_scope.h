#pragma once

#include "toolkit/provider_scope_error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QWidget;

// The application's scope of shared objects: services, endpoint wrappers,
// repositories and providers, each found by its type.
//
// Entries are declared once, in a fixed order. A created entry is made by its
// creation function at its first lookup and kept until the scope ends; its creation
// may look up only entries declared before it (anything else throws ProviderScopeError
// naming both types). Every lookup of a type gives the same object. When the scope
// ends, the created entries are destroyed in reverse order of declaration, so each
// object outlives everything that was allowed to take it. Value entries are objects
// that someone else owns and outlive the scope.
//
//   ProviderScope scope;
//   scope.provide<ApiClient>(client);                       // a value, not owned
//   scope.declare<CartApi>([](ProviderScope &p) { return std::make_unique<CartApi>(p.read<ApiClient>()); });
//   scope.declare<CartRepository>([](ProviderScope &p) {
//       return std::make_unique<CartRepository>(p.read<CartApi>());
//   });
//   scope.attach(rootWidget);                               // widgets below find it
//
//   ProviderScope::of(anyWidgetBelow).read<CartRepository>();
//
// Screens use Screen::read<T>() and Screen::watch<T>() instead of calling this.
class ProviderScope : public QObject
{
    Q_OBJECT

public:
    explicit ProviderScope(QObject *parent = nullptr);
    ~ProviderScope() override;

    template<class T, class Create> void declare(Create create)
    {
        _declare(std::type_index(typeid(T)), _typeName<T>(),
                 [create = std::move(create)](ProviderScope &scope) {
                     std::unique_ptr<T> object = create(scope);
                     return Owned(object.release(), [](void *pointer) { delete static_cast<T *>(pointer); });
                 });
    }

    template<class T> void provide(T &object)
    {
        _provide(std::type_index(typeid(T)), _typeName<T>(), &object);
    }

    // The object of type T, made now if this is its first lookup.
    template<class T> T &read() { return *static_cast<T *>(_lookup(std::type_index(typeid(T)))); }

    template<class T> bool isDeclared() const { return _index.count(std::type_index(typeid(T))) != 0; }

    // True once the entry of T has been made (always true for a value).
    template<class T> bool isCreated() const
    {
        const auto found = _index.find(std::type_index(typeid(T)));
        return found != _index.end() && _entries[found->second].object != nullptr;
    }

    // The type names of the entries made so far (values included), in declaration order.
    QStringList createdTypeNames() const;
    // Every declared type name, in declaration order.
    QStringList declaredTypeNames() const;

    // Makes the scope findable from `root` and every widget below it.
    void attach(QWidget *root);
    // The scope of the nearest ancestor (or the widget itself) that carries one.
    // Throws ProviderScopeError when there is none.
    static ProviderScope &of(const QWidget *widget);
    static ProviderScope *find(const QWidget *widget);

private:
    using Owned = std::unique_ptr<void, void (*)(void *)>;

    struct Entry
    {
        std::type_index type;
        QString name;
        std::function<Owned(ProviderScope &)> create; // empty for a value
        Owned owned { nullptr, [](void *) {} };
        void *object = nullptr;
    };

    void _declare(std::type_index type, const QString &name, std::function<Owned(ProviderScope &)> create);
    void _provide(std::type_index type, const QString &name, void *object);
    void *_lookup(std::type_index type);
    void _add(Entry entry);

    template<class T> static QString _typeName() { return _demangle(typeid(T).name()); }
    static QString _demangle(const char *name);

    std::vector<Entry> _entries;
    std::unordered_map<std::type_index, std::size_t> _index;
    std::vector<std::size_t> _creating; // entries whose creation is running, innermost last
    QPointer<QWidget> _root;
};
