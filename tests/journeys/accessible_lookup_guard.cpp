// Every object handed to Qt's accessibility lookup in the journeys is read here first, in
// code the address sanitizer watches. Qt itself is built without it: a freed widget that
// reaches the lookup (an interface kept past its widget, an event sent for a widget that
// is gone) is otherwise read inside Qt, where the sanitizer cannot see it, and surfaces
// later as a crash somewhere else. Read here, it is reported at once, with the stack of
// whoever handed it over.
//
// The two definitions below take the place of Qt's own for every caller outside Qt's GUI
// library (the widgets and their interfaces, the application, the tests), and pass on to
// them.

#include <QAccessible>
#include <QAccessibleEvent>
#include <QObject>
#include <dlfcn.h>

namespace {

// The object's first word (its table of virtual functions): the word Qt reads first, to
// learn the object's class.
void touch(const QObject *object)
{
    if (object) {
        const void *const volatile table = *reinterpret_cast<const void *const *>(object);
        static_cast<void>(table);
    }
}

template<class Function> Function qtOwn(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

QAccessibleInterface *QAccessible::queryAccessibleInterface(QObject *object)
{
    static const auto lookup
        = qtOwn<QAccessibleInterface *(*)(QObject *)>("_ZN11QAccessible24queryAccessibleInterfaceEP7QObject");
    touch(object);
    return lookup(object);
}

// An event names its object, which Qt looks up before anything else.
void QAccessible::updateAccessibility(QAccessibleEvent *event)
{
    static const auto update
        = qtOwn<void (*)(QAccessibleEvent *)>("_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent");
    touch(event->object());
    update(event);
}
