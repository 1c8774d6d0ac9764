/*
 * Opens a sheet at full height through BottomSheet and returns its task directly, without awaiting
 * the answer here.
 */
#include "uis/widgets/admin/full_height_sheet.h"

#include "toolkit/bottom_sheet.h"

QCoro::Task<std::optional<bool>> presentFullHeight(QWidget *context, QWidget *sheet, QString objectName)
{
    BottomSheet::Options options;
    options.fullHeight = true;
    options.objectName = std::move(objectName);
    return BottomSheet::present<bool>(context, sheet, std::move(options));
}
