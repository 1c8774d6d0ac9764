#pragma once

#include "toolkit/screen.h"

#include <QList>

class AppCard;
class QLabel;
class QPushButton;
class RadioGroup;

// The first screen of a device that has not been through the introduction: the three
// languages of the application, each under its own name, the one in force selected.
// A choice takes effect and is stored at once (the arrows choose, as in a group of radio
// buttons); "continue" opens the introduction.
// Parts: "languageOption_<code>" (the option cards), "languageOptionName_<code>",
// "languageOptionCheck_<code>", "languageContinue".
class LanguageSelectionScreen : public Screen
{
    Q_OBJECT

public:
    explicit LanguageSelectionScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    struct Option
    {
        QString code;
        AppCard *card = nullptr;
        QWidget *box = nullptr;
        QLabel *name = nullptr;
        QLabel *check = nullptr;
    };

    void _choose(const QString &code);

    QLabel *_icon = nullptr;
    QLabel *_title = nullptr;
    QLabel *_body = nullptr;
    QList<Option> _options;
    RadioGroup *_languages = nullptr;
    QPushButton *_continue = nullptr;
};
