#include "uis/widgets/admin/admin_sheet_column.h"

#include "uis/theme/app_tokens.h"

#include <QLayout>
#include <QVBoxLayout>

QVBoxLayout *adminSheetColumn(QWidget *sheet)
{
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, AppSpacing::xl);
    column->setSpacing(AppSpacing::md);
    return column;
}

void clearAdminSheet(QWidget *sheet)
{
    for (QWidget *child : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    delete sheet->layout();
}
