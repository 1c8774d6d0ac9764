/*
 * Holds one set of texts for the whole process; install replaces it in place.
 */
#include "toolkit/toolkit_texts.h"

namespace {

ToolkitTexts &textsInForce()
{
    static ToolkitTexts texts;
    return texts;
}

} // namespace

const ToolkitTexts &ToolkitTexts::current()
{
    return textsInForce();
}

void ToolkitTexts::install(ToolkitTexts texts)
{
    textsInForce() = std::move(texts);
}
