/*
 * Sets up the margins and spacing of a form sheet, and empties and refills a sheet in place. A
 * remake copies the named fields and switches into two tables, then clears the sheet and runs the
 * caller's build function. The entries go back last, matched by object name.
 */
#include "uis/widgets/admin/admin_sheet_column.h"

#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/tap_row.h"

#include <QHash>
#include <QVBoxLayout>

QVBoxLayout *adminSheetColumn(QWidget *sheet)
{
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(appspacing::xl, appspacing::md, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::md);
    return column;
}

void clearAdminSheet(QWidget *sheet)
{
    for (QWidget *child : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    // A widget holds one layout at a time, so the old one must go before build() can install
    // another.
    delete sheet->layout();
}

void remakeAdminSheet(QWidget *sheet, const std::function<void()> &build)
{
    QHash<QString, QString> typed;
    for (const AppTextField *field : sheet->findChildren<AppTextField *>()) {
        // An unnamed field is not kept; of two with one name, the last found wins.
        if (!field->objectName().isEmpty())
            typed.insert(field->objectName(), field->text());
    }
    QHash<QString, bool> switched;
    for (const SwitchRow *row : sheet->findChildren<SwitchRow *>()) {
        if (!row->objectName().isEmpty())
            switched.insert(row->objectName(), row->isChecked());
    }
    clearAdminSheet(sheet);
    build();
    for (AppTextField *field : sheet->findChildren<AppTextField *>()) {
        const auto entry = typed.constFind(field->objectName());
        if (entry != typed.cend())
            field->setText(*entry);
    }
    for (SwitchRow *row : sheet->findChildren<SwitchRow *>()) {
        const auto entry = switched.constFind(row->objectName());
        if (entry != switched.cend())
            row->setChecked(*entry);
    }
}
