/*
 * Builds two cards, adds them to the page's column and returns pointers to the parts the caller
 * fills. Call intro before form: form closes the page with a stretch, so a card added after it
 * would stand below that gap.
 */
#include "uis/widgets/merchant/store_form.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace storeform {

Intro intro(QVBoxLayout *page, QWidget *host, const QString &titleName, const QString &textName,
            Tone titleTone)
{
    Intro made;
    auto *content = new QWidget;
    made.column = new QVBoxLayout(content);
    made.column->setContentsMargins(0, 0, 0, 0);
    made.column->setSpacing(appspacing::sm);
    made.title = themedlabel::create(TextRole::titleMedium, titleName, content, titleTone, QFont::Bold);
    made.text = themedlabel::create(TextRole::bodyMedium, textName, content, Tone::muted);
    made.column->addWidget(made.title);
    made.column->addWidget(made.text);
    page->addWidget(new AppCard(content, host));
    return made;
}

Form form(QVBoxLayout *page, QWidget *host)
{
    Form made;
    made.form = new QWidget;
    made.fields = new QVBoxLayout(made.form);
    made.fields->setContentsMargins(0, 0, 0, 0);
    made.fields->setSpacing(appspacing::md);
    page->addWidget(new AppCard(made.form, host));
    // Takes the spare height of a tall page, so the cards stay together at the top.
    page->addStretch(1);
    return made;
}

} // namespace storeform
