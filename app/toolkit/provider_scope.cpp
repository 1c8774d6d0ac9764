/*
 * Keeps shared objects by type, makes each one on demand and lets widgets find the scope through
 * their parents. Declaring adds an entry to a list and its position to an index; _lookup() uses
 * that position both to find the entry and to enforce the declaration order. A stack of running
 * creations tells _lookup() who is asking. attach() leaves a pointer to the scope in a property of
 * the root widget, which find() reads on its way up.
 */
#include "toolkit/provider_scope.h"

#include <QWidget>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const char *const kScopeProperty = "kestovaProvision";

} // namespace

ProviderScope::ProviderScope(QObject *parent)
    : QObject(parent)
{ }

ProviderScope::~ProviderScope()
{
    // The root may be gone already, or may carry another scope attached since, whose property must
    // stay.
    if (_root && _root->property(kScopeProperty).value<QObject *>() == this)
        _root->setProperty(kScopeProperty, QVariant());
    // Done by hand because later entries may still use earlier ones while they are destroyed.
    for (auto entry = _entries.rbegin(); entry != _entries.rend(); ++entry) {
        entry->owned.reset();
        entry->object = nullptr;
    }
}

void ProviderScope::_declare(std::type_index type, const QString &name,
                             std::function<Owned(ProviderScope &)> create)
{
    Entry entry { type, name, std::move(create) };
    _add(std::move(entry));
}

void ProviderScope::_provide(std::type_index type, const QString &name, void *object)
{
    // No creation function is needed: the object is set here, so _lookup() returns it before it
    // would call one.
    Entry entry { type, name, {} };
    entry.object = object;
    _add(std::move(entry));
}

QStringList ProviderScope::createdTypeNames() const
{
    QStringList names;
    for (const Entry &entry : _entries) {
        if (entry.object)
            names.append(entry.name);
    }
    return names;
}

QStringList ProviderScope::declaredTypeNames() const
{
    QStringList names;
    for (const Entry &entry : _entries)
        names.append(entry.name);
    return names;
}

void ProviderScope::_add(Entry entry)
{
    // A new entry could move the vector's contents while _lookup() holds a reference into them.
    if (!_creating.empty())
        throw ProviderScopeError(
            u"%1 is declared while %2 is being made"_s.arg(entry.name, _entries[_creating.back()].name));
    if (_index.count(entry.type) != 0)
        throw ProviderScopeError(u"%1 is declared twice in the provision scope"_s.arg(entry.name));
    // The size before the push is the position the entry is about to get.
    _index.emplace(entry.type, _entries.size());
    _entries.push_back(std::move(entry));
}

void *ProviderScope::_lookup(std::type_index type)
{
    const auto found = _index.find(type);
    if (found == _index.end()) {
        const QString wanted = _demangle(type.name());
        if (!_creating.empty())
            throw ProviderScopeError(u"%1 looks up %2, which the provision scope does not declare"_s.arg(
                _entries[_creating.back()].name, wanted));
        throw ProviderScopeError(u"%1 is not declared in the provision scope"_s.arg(wanted));
    }
    const std::size_t index = found->second;
    // While entry 1 is being made, 0 may be looked up, 1 is itself and 2 comes too late. Tested
    // before the stored object is returned, so a wrong order throws even if the later entry
    // already exists.
    if (!_creating.empty() && index >= _creating.back()) {
        const Entry &creating = _entries[_creating.back()];
        if (index == _creating.back())
            throw ProviderScopeError(u"%1 looks itself up while it is being made"_s.arg(creating.name));
        throw ProviderScopeError(
            u"%1 looks up %2, which is declared after it"_s.arg(creating.name, _entries[index].name));
    }
    Entry &entry = _entries[index];
    if (entry.object)
        return entry.object;

    _creating.push_back(index);
    struct Pop
    {
        // Popped in a destructor so that the stack is also right after a creation that throws.
        std::vector<std::size_t> &stack;
        ~Pop() { stack.pop_back(); }
    } pop { _creating };
    Owned made = entry.create(*this);
    // `entry` stays valid: entries are only added by declare/provide, never while a
    // creation runs from a lookup.
    if (!made)
        throw ProviderScopeError(u"the creation of %1 gave nothing"_s.arg(entry.name));
    // Set only after success, so after a failed creation the next lookup tries again.
    entry.object = made.get();
    entry.owned = std::move(made);
    return entry.object;
}

void ProviderScope::attach(QWidget *root)
{
    _root = root;
    // Stored as a QObject pointer, the type that find() and the destructor read back.
    root->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

ProviderScope *ProviderScope::find(const QWidget *widget)
{
    // Starts at the widget itself; a null widget skips the loop and gives null.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant scope = w->property(kScopeProperty);
        if (scope.isValid())
            if (auto *provision = qobject_cast<ProviderScope *>(scope.value<QObject *>()))
                return provision;
    }
    return nullptr;
}

ProviderScope &ProviderScope::of(const QWidget *widget)
{
    if (ProviderScope *scope = find(widget))
        return *scope;
    throw ProviderScopeError(u"no provision scope above %1"_s.arg(
        widget ? QString::fromLatin1(widget->metaObject()->className()) : u"a null widget"_s));
}

QString ProviderScope::_demangle(const char *name)
{
#if __has_include(<cxxabi.h>)
    // __cxa_demangle allocates the text with malloc, so it is copied and then released with free.
    // If it fails, the raw name is used.
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        const QString text = QString::fromLatin1(readable);
        std::free(readable);
        return text;
    }
#endif
    return QString::fromLatin1(name);
}
