#pragma once

#include <QObject>

// The base of every provider: one signal, raised after any change of state
// that a screen may show.
class ChangeNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};
