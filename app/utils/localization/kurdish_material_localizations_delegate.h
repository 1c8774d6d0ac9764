#pragma once

#include <QString>
#include <memory>

class QTranslator;

// Qt ships no texts of its own controls (dialog buttons, a field's context menu) in
// Kurdish: for "ckb" they are shown in Arabic, while the application's texts stay Kurdish.
class KurdishMaterialLocalizationsDelegate
{
public:
    // True only for "ckb"; Qt's own texts serve "ar" and "en".
    static bool isSupported(const QString &locale);

    // Qt's Arabic control texts, whatever the locale; nullptr when they are not
    // installed on this machine.
    static std::unique_ptr<QTranslator> load(const QString &locale);

    static bool shouldReload() { return false; }
};
