#pragma once

#include <QString>
#include <memory>

class QTranslator;

// The texts of Qt's own controls for the frame's language, installed in the application
// (one language at a time): Qt's own for "ar" and "en", Arabic for "ckb".
class ToolkitTranslations
{
public:
    ToolkitTranslations();
    ~ToolkitTranslations();
    ToolkitTranslations(const ToolkitTranslations &) = delete;
    ToolkitTranslations &operator=(const ToolkitTranslations &) = delete;

    // Replaces the installed texts; a language Qt has no texts for leaves Qt's English.
    void setLanguage(const QString &locale);

    // The language whose Qt texts are installed ("" for none).
    QString installedLanguage() const;

    // Qt's own texts of one language ("qtbase_<code>.qm"), or nullptr.
    static std::unique_ptr<QTranslator> qtTranslator(const QString &code);

private:
    std::unique_ptr<QTranslator> _translator;
    QString _language;
};
