#include "uis/theme/text_warmup.h"

#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::atomic<quint64> themeTextWarmupCount { 0 };

// The letters a screen of the language shows: its script's, the digits, and Latin ones
// (codes, names and addresses in English appear in every language).
QString warmupSampleFor(const QString &locale)
{
    QString sample = u"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"_s;
    if (locale == u"ckb"_s)
        sample.prepend(u"ئابپتجچحخدرڕزژسشعغفڤقکگلڵمنوۆهھەیێ "_s);
    else if (locale == u"ar"_s)
        sample.prepend(u"ءآأؤإئابةتثجحخدذرزسشصضطظعغفقكلمنهوىي "_s);
    return sample;
}

// The icon font, last: registered from the program's resources, opened, and one name
// shaped through its ligatures (the first icon otherwise pays for all three).
void warmIcons()
{
    (void)appicons::exists(u"visibility"_s);
    ++themeTextWarmupCount;
}

void warmTextStyleFrom(int role, const QString &sample, QObject *context)
{
    const QFont font = AppTheme::textStyle(TextRole(role)).font.resolve(QApplication::font());
    const QFontMetricsF metrics(font);
    QImage image(qMax(1, int(std::ceil(metrics.horizontalAdvance(sample)))),
                 qMax(1, int(std::ceil(metrics.height()))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(0, metrics.ascent()), sample);
    }
    if (role == int(TextRole::labelSmall)) {
        QTimer::singleShot(0, context, [] { warmIcons(); });
        return;
    }
    QTimer::singleShot(0, context, [role, sample, context] { warmTextStyleFrom(role + 1, sample, context); });
}

} // namespace

void warmThemeTextSoon(const QString &locale, QObject *context)
{
    const QString sample = warmupSampleFor(locale);
    QTimer::singleShot(
        0, context, [sample, context] { warmTextStyleFrom(int(TextRole::headlineLarge), sample, context); });
}

quint64 themeTextWarmups()
{
    return themeTextWarmupCount.load();
}
