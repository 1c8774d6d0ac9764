#include "toolkit/design_tokens.h"

#include <QApplication>
#include <QWidget>

namespace {

DesignTokens &tokensInForce()
{
    static DesignTokens tokens;
    return tokens;
}

} // namespace

const DesignTokens &DesignTokens::current()
{
    return tokensInForce();
}

void DesignTokens::install(const DesignTokens &tokens)
{
    tokensInForce() = tokens;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const auto widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets)
            widget->update();
    }
}
