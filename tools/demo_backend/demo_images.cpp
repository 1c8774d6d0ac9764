/*
 * Turns a file name into a 480 by 480 PNG without using a clock, a random source or a stored
 * picture. The name is checked first, then hashed, and the first eight hash bytes settle two
 * colours, a pattern kind and its period. The pixel loop mixes the two colours by the pattern and
 * darkens them towards the bottom.
 */
#include "demo_images.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QRegularExpression>
#include <cmath>

namespace demo {

QByteArray generatedPng(const QString &rest)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_/-]{1,120}\\.png$"));
    if (!shape.match(rest).hasMatch() || rest.contains(QStringLiteral("..")))
        return {};
    const QByteArray hash = QCryptographicHash::hash(rest.toUtf8(), QCryptographicHash::Sha256);
    auto byte = [&](int i) { return int(quint8(hash[i])); };
    // The first colour is light (value 200 to 254) and the second darker (120 to 209), with its
    // hue turned by 40 to 179 degrees, so the pattern stays visible for every key.
    const QColor first = QColor::fromHsv(byte(0) * 360 / 256, 90 + byte(1) % 80, 200 + byte(2) % 55);
    const QColor second = QColor::fromHsv((byte(0) * 360 / 256 + 40 + byte(3) % 140) % 360,
                                          120 + byte(4) % 100, 120 + byte(5) % 90);
    const int kind = byte(6) % 4;
    // Between 16 and 47, so the divisions and remainders below never meet a zero.
    const int period = 16 + byte(7) % 32;

    // Read once: a colour made from hue, saturation and value converts itself again at
    // every read of a channel.
    const QColor from = first.toRgb();
    const QColor to = second.toRgb();
    const double fromRed = from.red(), fromGreen = from.green(), fromBlue = from.blue();
    const double toRed = to.red(), toGreen = to.green(), toBlue = to.blue();

    const int width = 480;
    const int height = 480;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double mix = 0;
            switch (kind) {
            case 0: // stripes
                mix = ((x + y) / period) % 2 ? 0.85 : 0.15;
                break;
            case 1: // checks
                mix = ((x / period) + (y / period)) % 2 ? 0.8 : 0.2;
                break;
            case 2: { // dots
                const int dx = x % period - period / 2;
                const int dy = y % period - period / 2;
                // The radius is a third of the period: for 30, 900 / 9 = 100, so pixels nearer
                // than 10 to the cell's middle belong to the dot.
                mix = dx * dx + dy * dy < period * period / 9 ? 0.9 : 0.1;
                break;
            }
            default: // waves
                mix = 0.5 + 0.5 * std::sin((x + 20 * std::sin(y / double(period))) / double(period));
                break;
            }
            // Falls from 1 in the top row to just above 0.85 in the last; staying at or below 1
            // keeps each channel within 0 to 255.
            const double shade = 0.85 + 0.15 * (1.0 - double(y) / height);
            line[x] = qRgb(int((fromRed * (1 - mix) + toRed * mix) * shade),
                           int((fromGreen * (1 - mix) + toGreen * mix) * shade),
                           int((fromBlue * (1 - mix) + toBlue * mix) * shade));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace demo
