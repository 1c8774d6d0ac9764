/*
 * Offers a fixed list of interface languages as selectable cards and leads on to the introduction.
 * build() creates the widgets once; rebuild() supplies the translated texts, the colours and the
 * selection, and needs the pointers and options that build() left behind. A tapped card goes
 * through _choose() to LocaleProvider, and the new selection comes back only through the locale
 * that rebuild() watches, so no card marks itself. The cards, _options and the radio group share
 * the order of languages(), since one index addresses all of them.
 */
#include "uis/screens/auth/language_selection_screen.h"

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/navigator.h"
#include "toolkit/radio_group.h"
#include "uis/screens/auth/auth_screen_style.h"
#include "uis/screens/auth/onboarding_carousel_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The box inside an option's card: rounded, with a gold frame while selected.
class OptionBox : public QWidget
{
public:
    explicit OptionBox(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

    void setSelected(bool selected)
    {
        _selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_selected)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toneColor(Tone::accent), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 beyond its path on both sides, so the path is pulled in by 1: in
        // a box 300 wide it runs from 1 to 299 and the stroke covers 0 to 300. Without the inset
        // the widget's edge would cut off the outer half.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    bool _selected = false;
};

struct Language
{
    // Compared with the provider's locale and handed back to it, so it has to be spelled the way
    // the provider spells it.
    QString code;
    QString name; // the language's own name, never translated
};

const QList<Language> &languages()
{
    static const QList<Language> list {
        { u"ar"_s, u"العربية"_s },
        { u"ckb"_s, u"کوردی"_s },
        { u"en"_s, u"English"_s },
    };
    return list;
}

} // namespace

LanguageSelectionScreen::LanguageSelectionScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"languageSelectionScreen"_s);
}

void LanguageSelectionScreen::build()
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // Pairs with the equal stretch at the end of the column; together they keep the content
    // centred in height.
    column->addStretch(1);

    _icon = authstyle::iconLabel(u"languageIcon"_s, this);
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    _title = authstyle::textLabel(u"languageTitle"_s, TextRole::headlineMedium, Qt::AlignCenter, this,
                                  QFont::Bold);
    column->addWidget(_title);
    column->addSpacing(12);
    _body = authstyle::textLabel(u"languageBody"_s, TextRole::bodyLarge, Qt::AlignCenter, this);
    column->addWidget(_body);
    column->addSpacing(32);

    for (const Language &language : languages()) {
        Option option;
        option.code = language.code;

        auto *box = new OptionBox;
        box->setObjectName(u"languageOptionBox_"_s + language.code);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        option.name = authstyle::textLabel(u"languageOptionName_"_s + language.code, TextRole::titleMedium,
                                           Qt::AlignLeading | Qt::AlignVCenter, box);
        option.name->setText(language.name);
        // At its own width, so a name in another script still starts at the row's start.
        row->addWidget(option.name);
        row->addStretch(1);
        option.check = authstyle::iconLabel(u"languageOptionCheck_"_s + language.code, box);
        row->addWidget(option.check);
        option.box = box;

        // The tap comes long after the loop has ended, so the handler keeps its own copy of the
        // code.
        const QString code = language.code;
        option.card = new AppCard(box, AppCard::Options { .onTap = [this, code] { _choose(code); } }, this);
        option.card->setObjectName(u"languageOption_"_s + language.code);
        // One choice of three: read out as a radio button named by the language.
        option.card->setAccessibleRole(QAccessible::RadioButton);
        column->addWidget(option.card);
        column->addSpacing(12);
        _options.append(option);
    }
    column->addSpacing(12);
    _languages = new RadioGroup(this);
    QList<QAbstractButton *> cards;
    // Kept in the order of _options: rebuild() passes an option's index to setCurrent().
    for (const Option &option : std::as_const(_options))
        cards.append(option.card);
    _languages->setButtons(cards);

    _continue = new QPushButton(this);
    _continue->setObjectName(u"languageContinue"_s);
    _continue->setCursor(Qt::PointingHandCursor);
    connect(_continue, &QPushButton::clicked, this,
            [this] { navigator().push(new OnboardingCarouselScreen); });
    column->addWidget(_continue);
    column->addStretch(1);
}

void LanguageSelectionScreen::rebuild()
{
    const QString locale = watch<LocaleProvider>().locale();
    // Called for its effect alone: a change of look has to lead back here, because the colours
    // below are fixed values once set.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    authstyle::setIcon(_icon, u"language"_s, toneColor(Tone::accent), 84);
    _title->setText(texts.t(u"language_selection_title"_s));
    authstyle::setTextTone(_title, Tone::text);
    _body->setText(texts.t(u"language_selection_body"_s));
    authstyle::setTextTone(_body, Tone::muted);

    for (int i = 0; i < _options.size(); ++i) {
        const Option &option = _options.at(i);
        const bool selected = option.code == locale;
        // With a locale that matches no option this is never reached, and all cards are shown
        // unselected.
        if (selected)
            _languages->setCurrent(i);
        // Valid without a check because build() stores an OptionBox in each option's box.
        static_cast<OptionBox *>(option.box)->setSelected(selected);
        option.card->setSelected(selected);
        QFont font = option.name->font();
        font.setWeight(selected ? QFont::Bold : QFont::Normal);
        option.name->setFont(font);
        authstyle::setTextTone(option.name, selected ? Tone::accent : Tone::text);
        option.check->setVisible(selected);
        if (selected)
            authstyle::setIcon(option.check, u"check_circle"_s, toneColor(Tone::accent), 24);
    }

    _continue->setText(texts.t(u"continue"_s));
    // The colours go into the sheet as text, so it is composed again on each rebuild. The numbers,
    // not the positions, pair them up: %4, the ink, stands second in the sheet but is the last
    // argument.
    _continue->setStyleSheet(
        u"QPushButton { background: %1; color: %4; font-size: 16px; font-weight: 600;"
        " padding: 16px 16px; border-radius: 12px; border: none; }"
        " QPushButton:hover { background: %2; } QPushButton:pressed { background: %3; }"_s.arg(
            toneColor(Tone::accent).name(), toneColor(Tone::accentLight).name(),
            toneColor(Tone::accentDeep).name(), toneColor(Tone::onAccent).name()));
}

void LanguageSelectionScreen::_choose(const QString &code)
{
    // The provider switches and notifies before it stores, so the screen turns at once;
    // choosing the language in force does nothing.
    detach(read<LocaleProvider>().setLocale(code));
}
