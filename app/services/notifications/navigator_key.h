#pragma once

#include <QObject>
#include <QPointer>

// Lets code without a view at hand reach the application's navigator: the root view
// attaches its navigator once the frame is built; anyone holding the key can then find
// it (or nothing, before that and after the frame is gone). The navigator is a view
// object, so the key keeps it as a plain QObject; view code casts it back.
class NavigatorKey
{
public:
    void attach(QObject *navigator) { _navigator = navigator; }
    QObject *currentNavigator() const { return _navigator.data(); }

private:
    QPointer<QObject> _navigator;
};
